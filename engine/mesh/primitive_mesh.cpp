/*
 * Builds the engine's built-in shapes as new meshes with normals, texture coordinates and
 * clockwise triangles. The requested level picks facet counts for the round shapes, then one local
 * function per shape feeds a Builder, which hands its arrays to the mesh at the end. Flat shapes
 * are laid out as quads, while the sphere, the capsule and the side of the cylinder are lists of
 * rings that Revolve sweeps about the y axis. Nothing is cached: each call makes a mesh that the
 * caller owns.
 */
#include "engine/mesh/primitive_mesh.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/mesh/mesh.hpp"

namespace ck {
namespace {

// Collects a shape before it becomes a Mesh. The three vertex arrays must stay equal in length,
// because one index reaches a vertex's position, normal and texture coordinate.
struct Builder {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;

    std::uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
        vertices.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        triangles.insert(triangles.end(), {a, b, c});
    }
    // Corners given clockwise as seen from the front: bottom-left, top-left, top-right,
    // bottom-right.
    void Quad(std::uint32_t bl, std::uint32_t tl, std::uint32_t tr, std::uint32_t br) {
        Triangle(bl, tl, tr);
        Triangle(bl, tr, br);
    }
    // Moves the arrays out, so a builder finishes only one mesh. Vertices go in before triangles,
    // whose indices refer to them.
    std::unique_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_unique<Mesh>();
        mesh->SetName(name);
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUVs(std::move(uvs));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

// A face seen from outside: n its normal, u its right and v its up, with cross(u, v) == -n.
void Face(Builder& b, const Vector3& center, const Vector3& n, const Vector3& u, const Vector3& v) {
    std::uint32_t bl = b.Add(center - u - v, n, {0, 0});
    std::uint32_t tl = b.Add(center - u + v, n, {0, 1});
    std::uint32_t tr = b.Add(center + u + v, n, {1, 1});
    std::uint32_t br = b.Add(center + u - v, n, {1, 0});
    b.Quad(bl, tl, tr, br);
}

// Six faces with 4 vertices each, 24 in all, since a corner needs a different normal on each of
// the three faces that meet there. Each call keeps Face's rule: for the top, cross((h, 0, 0), (0,
// 0, h)) points to -y, against the normal.
std::unique_ptr<Mesh> Cube() {
    Builder b;
    const float h = 0.5f;
    Face(b, {0, 0, -h}, {0, 0, -1}, {h, 0, 0}, {0, h, 0});
    Face(b, {0, 0, h}, {0, 0, 1}, {-h, 0, 0}, {0, h, 0});
    Face(b, {h, 0, 0}, {1, 0, 0}, {0, 0, h}, {0, h, 0});
    Face(b, {-h, 0, 0}, {-1, 0, 0}, {0, 0, -h}, {0, h, 0});
    Face(b, {0, h, 0}, {0, 1, 0}, {h, 0, 0}, {0, 0, h});
    Face(b, {0, -h, 0}, {0, -1, 0}, {h, 0, 0}, {0, 0, -h});
    return b.Finish("Cube");
}

std::unique_ptr<Mesh> Quad() {
    Builder b;
    Face(b, {0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
    return b.Finish("Quad");
}

// A grid of unit cells with shared vertices, as they all have the same normal: 11 x 11 = 121
// points and 200 triangles.
std::unique_ptr<Mesh> Plane() {
    Builder b;
    constexpr int kCells = 10;
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i) {
            float x = -5.0f + static_cast<float>(i);
            float z = -5.0f + static_cast<float>(j);
            b.Add({x, 0, z}, {0, 1, 0},
                  {static_cast<float>(i) / kCells, static_cast<float>(j) / kCells});
        }
    }
    // Must match the order of the loops above, x fastest: at(3, 2) is 2 * 11 + 3 = 25.
    auto at = [](int i, int j) { return static_cast<std::uint32_t>(j * (kCells + 1) + i); };
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i)
            b.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    }
    return b.Finish("Plane");
}

// A ring of `slices` + 1 points (the seam repeats for texture coordinates) at height y of a
// round shape about the y axis. phi 0 faces -z; growing phi goes towards +x.
struct Ring {
    float y;
    float radius;
    float centerY;  // the centre the normals point away from
    float v;        // texture coordinate
};

// Joins neighbouring rings with bands of quads. Rings must be listed bottom to top, since ring j +
// 1 is taken as the upper edge of a band; in the other order the triangles would face inwards.
std::unique_ptr<Mesh> Revolve(const std::vector<Ring>& rings, int slices, const char* name) {
    Builder b;
    const auto stride = static_cast<std::uint32_t>(slices + 1);
    for (const Ring& r : rings) {
        for (int i = 0; i <= slices; ++i) {
            float phi = 2.0f * Pi * static_cast<float>(i) / static_cast<float>(slices);
            Vector3 p{r.radius * std::sin(phi), r.y, -r.radius * std::cos(phi)};
            Vector3 n = p - Vector3(0, r.centerY, 0);
            float len = glm::length(n);
            // A point that lies on its own centre has no direction, so it gets a normal straight
            // up or down instead of a division by zero.
            n = len > 0 ? n / len : Vector3(0, r.y >= r.centerY ? 1.0f : -1.0f, 0);
            b.Add(p, n, {static_cast<float>(i) / static_cast<float>(slices), r.v});
        }
    }
    for (std::size_t j = 0; j + 1 < rings.size(); ++j) {
        for (int i = 0; i < slices; ++i) {
            // With 24 slices the stride is 25, so slice 3 of ring 2 starts at vertex 53 and the
            // point above it is 78.
            auto base = static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
            std::uint32_t bl = base, br = base + 1, tl = base + stride, tr = base + stride + 1;
            // Rings of radius 0 (the poles) would give zero-area triangles.
            if (rings[j + 1].radius > 0)
                b.Triangle(bl, tl, tr);
            // At a bottom pole bl and br coincide, so only the triangle above has area; at a top
            // pole tl and tr coincide and only this one has.
            if (rings[j].radius > 0)
                b.Triangle(bl, tr, br);
        }
    }
    return b.Finish(name);
}

// Facets around and along the round shapes at each level of detail (level 0 is the full mesh).
struct Detail {
    int slices;
    // Bands from pole to pole. Must be even, because Capsule splits the shape at the middle ring;
    // the cylinder ignores it.
    int stacks;
    float minPixels;  // the level serves shapes at least this many pixels across
};
// Each level keeps the outline within about half a pixel of a true circle at its smallest size.
constexpr Detail kDetail[kPrimitiveDetailLevels] = {
    {24, 16, 96.0f}, {16, 8, 40.0f}, {10, 6, 16.0f}, {8, 4, 0.0f}};

std::unique_ptr<Mesh> Sphere(int slices, int stacks) {
    std::vector<Ring> rings;
    for (int j = 0; j <= stacks; ++j) {
        float theta = Pi * static_cast<float>(j) / static_cast<float>(stacks);
        // The poles get a radius of exactly 0, since sin(Pi) in float leaves a rounding remainder
        // and Revolve tests the radius against 0.
        float radius = j == 0 || j == stacks ? 0.0f : 0.5f * std::sin(theta);
        rings.push_back({-0.5f * std::cos(theta), radius, 0.0f,
                         static_cast<float>(j) / static_cast<float>(stacks)});
    }
    return Revolve(rings, slices, "Sphere");
}

std::unique_ptr<Mesh> Capsule(int slices, int stacks) {
    // Two hemispheres of radius 0.5 centred at y = -0.5 and 0.5; the band between them is
    // the cylinder part.
    std::vector<Ring> rings;
    const int half = stacks / 2;
    for (int j = 0; j <= stacks; ++j) {
        float theta = Pi * static_cast<float>(j) / static_cast<float>(stacks);
        float radius = j == 0 || j == stacks ? 0.0f : 0.5f * std::sin(theta);
        float y = -0.5f * std::cos(theta);
        // The middle ring is pushed twice, at y -0.5 and 0.5, and the band Revolve builds between
        // the two is the straight wall. With 16 stacks that makes 18 rings. The texture coordinate
        // follows height, so the wall spans 0.25 to 0.75.
        if (j <= half) {
            rings.push_back({y - 0.5f, radius, -0.5f, (y - 0.5f + 1.0f) * 0.5f});
        }
        if (j >= half) {
            rings.push_back({y + 0.5f, radius, 0.5f, (y + 0.5f + 1.0f) * 0.5f});
        }
    }
    return Revolve(rings, slices, "Capsule");
}

std::unique_ptr<Mesh> Cylinder(int slices) {
    // The side, then the two caps with their own flat normals.
    std::unique_ptr<Mesh> side =
        Revolve({{-1.0f, 0.5f, -1.0f, 0.0f}, {1.0f, 0.5f, 1.0f, 1.0f}}, slices, "Cylinder");
    // The caps are appended with rim vertices of their own; sharing those of the side would give
    // the flat ends radial normals.
    Builder b;
    b.vertices = side->Vertices();
    b.uvs = side->UVs();
    b.normals = side->Normals();  // radial: each ring's centre is at its own height
    b.triangles = side->Triangles();
    for (float y : {-1.0f, 1.0f}) {
        Vector3 n{0, y, 0};
        std::uint32_t center = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        std::vector<std::uint32_t> rim;
        for (int i = 0; i <= slices; ++i) {
            float phi = 2.0f * Pi * static_cast<float>(i) / static_cast<float>(slices);
            float s = std::sin(phi), c = std::cos(phi);
            rim.push_back(b.Add({0.5f * s, y, -0.5f * c}, n, {0.5f + 0.5f * s, 0.5f - 0.5f * c}));
        }
        for (int i = 0; i < slices; ++i) {
            // Growing phi runs anticlockwise seen from above and clockwise seen from below, so the
            // top cap takes its rim backwards.
            if (y > 0)
                b.Triangle(center, rim[i + 1], rim[i]);
            else
                b.Triangle(center, rim[i], rim[i + 1]);
        }
    }
    return b.Finish("Cylinder");
}

}  // namespace

// A value outside the enum gets a general name here, where BuildPrimitiveMesh throws.
const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
    }
    return "Primitive";
}

std::unique_ptr<Mesh> BuildPrimitiveMesh(PrimitiveType type) {
    return BuildPrimitiveMesh(type, 0);
}

bool HasDetailLevels(PrimitiveType type) {
    return type == PrimitiveType::Sphere || type == PrimitiveType::Capsule ||
           type == PrimitiveType::Cylinder;
}

// The level is checked before it indexes kDetail, and for every shape, although the cube, plane
// and quad then ignore it.
std::unique_ptr<Mesh> BuildPrimitiveMesh(PrimitiveType type, int level) {
    if (level < 0 || level >= kPrimitiveDetailLevels)
        throw ArgumentOutOfRangeError("Unknown level of detail " + std::to_string(level));
    const Detail& d = kDetail[level];
    switch (type) {
        case PrimitiveType::Sphere:
            return Sphere(d.slices, d.stacks);
        case PrimitiveType::Capsule:
            return Capsule(d.slices, d.stacks);
        case PrimitiveType::Cylinder:
            return Cylinder(d.slices);
        case PrimitiveType::Cube:
            return Cube();
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::Quad:
            return Quad();
    }
    throw ArgumentOutOfRangeError("Unknown primitive type " +
                                  std::to_string(static_cast<int>(type)));
}

// Tries the levels from finest to coarsest: 50 pixels misses 96 but reaches 40, which gives level
// 1. The last level is not tested, so whatever remains, NaN included, falls to it.
int PrimitiveDetailLevel(float pixels) {
    for (int level = 0; level < kPrimitiveDetailLevels - 1; ++level) {
        if (pixels >= kDetail[level].minPixels)
            return level;
    }
    return kPrimitiveDetailLevels - 1;
}

// These numbers repeat the values of PrimitiveType by hand, so the two must change together.
CK_REGISTER_ENUM(
    PrimitiveType, "Engine.PrimitiveType",
    {{"Sphere", 0}, {"Capsule", 1}, {"Cylinder", 2}, {"Cube", 3}, {"Plane", 4}, {"Quad", 5}});

}  // namespace ck
