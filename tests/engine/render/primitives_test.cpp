/*
 * Checks the built-in primitive meshes by their geometry: a table gives each shape its expected
 * half size, and one loop compares bounds, array sizes and the facing of the triangles with it. A
 * second test checks that repeated requests share one mesh, and that an entity made from a
 * primitive scales and moves the mesh bounds into world space.
 */
#include <gtest/gtest.h>

#include "engine/mesh/mesh.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/renderer.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::test {
namespace {

using PrimitivesTest = EngineTest;

struct Shape {
    PrimitiveType type;
    // Half sizes from the centre: a capsule with 1.0 in y is 2 units tall.
    Vector3 extents;
    bool closed;  // normals point away from the centre
};

const Shape kShapes[] = {
    {PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}, false},
    {PrimitiveType::Quad, {0.5f, 0.5f, 0.0f}, false},
};

TEST_F(PrimitivesTest, ShapesHaveTheirSizeAndFaceOutward) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(PrimitiveName(s.type));
        Mesh* mesh = GetPrimitiveMesh(s.type);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetName(), PrimitiveName(s.type));
        EXPECT_VEC_NEAR(mesh->GetBounds().center, Vector3(0.0f), 1e-5f);
        EXPECT_VEC_NEAR(mesh->GetBounds().extents, s.extents, 1e-5f);
        const auto& v = mesh->Vertices();
        const auto& n = mesh->Normals();
        const auto& tri = mesh->Triangles();
        ASSERT_EQ(n.size(), v.size());
        ASSERT_EQ(mesh->UVs().size(), v.size());
        ASSERT_FALSE(tri.empty());
        // Counted rather than checked per triangle, so a mesh wound the wrong way gives one
        // failure for its shape instead of hundreds.
        int wrong = 0;
        for (std::size_t i = 0; i < tri.size(); i += 3) {
            const Vector3 &a = v[tri[i]], &b = v[tri[i + 1]], &c = v[tri[i + 2]];
            // Clockwise from the front: the winding's normal agrees with the stored ones.
            Vector3 face = glm::cross(b - a, c - a);
            Vector3 stored = n[tri[i]] + n[tri[i + 1]] + n[tri[i + 2]];
            // The negated comparison also catches a NaN length. Triangles collapsed to a line or
            // point have a cross product near zero and count as wrong too.
            if (!(glm::length(face) > 1e-8f) || glm::dot(face, stored) <= 0)
                ++wrong;
            // a + b + c is three times the triangle's centroid, and only its sign against the face
            // matters. This relies on the shape being centred on the origin, as checked above.
            // Flat shapes are left out because their centroids lie in their own plane, where the
            // product is 0.
            if (s.closed && glm::dot(face, a + b + c) <= 0)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
    // The flat ones face up (plane) and towards a camera looking along +z (quad).
    EXPECT_VEC_NEAR(GetPrimitiveMesh(PrimitiveType::Plane)->Normals()[0], Vector3(0, 1, 0), 0);
    EXPECT_VEC_NEAR(GetPrimitiveMesh(PrimitiveType::Quad)->Normals()[0], Vector3(0, 0, -1), 0);
}

TEST_F(PrimitivesTest, MeshesAreSharedWithinAnEngine) {
    Mesh* cube = GetPrimitiveMesh(PrimitiveType::Cube);
    EXPECT_EQ(GetPrimitiveMesh(PrimitiveType::Cube), cube);
    EXPECT_NE(GetPrimitiveMesh(PrimitiveType::Sphere), cube);
    Entity* a = CreatePrimitive(PrimitiveType::Cube);
    Entity* b = CreatePrimitive(PrimitiveType::Cube);
    EXPECT_EQ(a->GetName(), "Cube");
    EXPECT_EQ(a->GetComponent<MeshFilter>()->mesh.Get(), cube);
    EXPECT_EQ(b->GetComponent<MeshFilter>()->mesh.Get(), cube);
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->SharedMaterial(),
              RenderWorld::Get().DefaultMaterial());
    a->GetTransform().SetPosition({3, 0, 0});
    a->GetTransform().SetLocalScale({2, 4, 2});
    Bounds wb = a->GetComponent<MeshRenderer>()->WorldBounds();
    EXPECT_VEC_NEAR(wb.center, Vector3(3, 0, 0), 1e-5f);
    // The mesh's half size of 0.5 times the scale (2, 4, 2).
    EXPECT_VEC_NEAR(wb.extents, Vector3(1, 2, 1), 1e-5f);
}

}  // namespace
}  // namespace ck::test
