#pragma once
// The engine's shared primitive meshes and primitive entities; the shapes themselves are
// engine/mesh/primitive_mesh.hpp's.
#include "engine/mesh/primitive_mesh.hpp"

namespace ck {

class Entity;
class Mesh;

// What to draw for `mesh` when it covers about `pixels` pixels across: the shared coarser
// version when `mesh` is the engine's shared sphere, capsule or cylinder, else `mesh` itself.
const Mesh& PrimitiveDetailFor(const Mesh& mesh, float pixels);

// The engine's shared mesh of that shape, made on first use.
Mesh* GetPrimitiveMesh(PrimitiveType type);

// A new entity named after the shape with a MeshFilter and a MeshRenderer using the default
// material, in the active scene. Colliders are the physics layer's to add.
Entity* CreatePrimitive(PrimitiveType type);

}  // namespace ck
