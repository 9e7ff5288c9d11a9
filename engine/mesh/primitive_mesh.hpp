#pragma once
// The built-in shapes, sized as game engines size them: a unit cube, a sphere of diameter 1,
// a cylinder and a capsule 2 high and 1 wide (about y), a 10 x 10 plane facing +y and a 1 x 1
// quad in the xy plane facing -z (towards a camera that looks along +z). Normals point out
// and triangles wind clockwise seen from the front. Geometry only: the shared meshes and
// primitive entities are the renderer's (engine/render/primitives.hpp).
#include <memory>

namespace ck {

class Mesh;

enum class PrimitiveType : int {
    Sphere = 0,
    Capsule = 1,
    Cylinder = 2,
    Cube = 3,
    Plane = 4,
    Quad = 5
};
inline constexpr int kPrimitiveTypeCount = 6;

const char* PrimitiveName(PrimitiveType type);

// A new mesh of that shape (callers own it). Most code wants the shared one instead.
std::unique_ptr<Mesh> BuildPrimitiveMesh(PrimitiveType type);

// Levels of detail: the sphere, capsule and cylinder come with coarser versions for when they
// cover few pixels (a software rasteriser spends most of a busy frame on round shapes).
// Level 0 is the full mesh; each level keeps the outline within about half a pixel.
inline constexpr int kPrimitiveDetailLevels = 4;
bool HasDetailLevels(PrimitiveType type);
std::unique_ptr<Mesh> BuildPrimitiveMesh(PrimitiveType type, int level);
// The level for a shape about `pixels` across on screen.
int PrimitiveDetailLevel(float pixels);

}  // namespace ck
