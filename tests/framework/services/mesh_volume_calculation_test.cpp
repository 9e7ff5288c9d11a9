/*
 * Checks the volume computed for a triangle mesh, from one signed tetrahedron up to whole meshes.
 * Each triangle forms a tetrahedron with a reference point, and the absolute value of the signed
 * sum is the volume. For a closed mesh neither position nor winding matters; for an open one the
 * choice of reference point does, and a test pins it down. Meshes without triangles and meshes
 * with stale indices cover the edges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/mesh/mesh.hpp"
#include "engine/render/primitives.hpp"
#include "framework/services/mesh_volume_calculation.hpp"

namespace ck::framework::test {
namespace {

std::unique_ptr<Mesh> Cube() {
    return BuildPrimitiveMesh(PrimitiveType::Cube);
}

// Every vertex moved by f.
template <class F>
void Transform(Mesh& mesh, F f) {
    // Works on a copy and writes it back. The number and order of vertices stay the same, so the
    // triangle indices remain valid.
    std::vector<Vector3> v = mesh.Vertices();
    for (Vector3& p : v)
        p = f(p);
    mesh.SetVertices(std::move(v));
}

TEST(MeshVolumeCalculationTest, SignedVolumeOfATetrahedron) {
    struct Row {
        Vector3 p1, p2, p3, o;
        float volume;
    };
    // The volume is a sixth of the triple product of the edges from o. The fourth row gives 2 * 3
    // * 4 / 6 = 4.
    const Row rows[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 1.0f / 6.0f},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}, -1.0f / 6.0f},  // swapped: sign flips
        {{3, 2, 2}, {2, 3, 2}, {2, 2, 3}, {2, 2, 2}, 1.0f / 6.0f},   // moved with o
        {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {0, 0, 0}, 4.0f},
        {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}, 0.0f},  // flat
    };
    for (const Row& r : rows)
        EXPECT_NEAR(MeshVolumeCalculation::SignedVolumeOfTriangle(r.p1, r.p2, r.p3, r.o), r.volume,
                    1e-6f);
}

TEST(MeshVolumeCalculationTest, AClosedUnitCubeHoldsOneWhicheverWayItWinds) {
    auto cube = Cube();
    EXPECT_NEAR(MeshVolumeCalculation::VolumeOfMesh(*cube), 1.0f, 1e-5f);

    std::vector<std::uint32_t> reversed = cube->Triangles();
    // Swapping two corners of each triangle flips its winding, so every term changes sign and the
    // sum becomes -1 before the absolute value.
    for (std::size_t i = 0; i < reversed.size(); i += 3)
        std::swap(reversed[i + 1], reversed[i + 2]);
    cube->SetTriangles(reversed);
    EXPECT_NEAR(MeshVolumeCalculation::VolumeOfMesh(*cube), 1.0f, 1e-5f);
}

TEST(MeshVolumeCalculationTest, VolumeFollowsTheVerticesNotTheirPlace) {
    auto moved = Cube();
    Transform(*moved, [](Vector3 p) { return p + Vector3(100, -40, 7); });
    EXPECT_NEAR(MeshVolumeCalculation::VolumeOfMesh(*moved), 1.0f, 1e-4f);

    auto stretched = Cube();
    Transform(*stretched, [](Vector3 p) { return p * Vector3(2, 3, 4); });
    EXPECT_NEAR(MeshVolumeCalculation::VolumeOfMesh(*stretched), 24.0f, 1e-4f);
}

TEST(MeshVolumeCalculationTest, AMeshWithoutTrianglesHoldsNothing) {
    Mesh empty;
    // Compared exactly: averaging zero corners would divide by zero, and a NaN result would fail
    // this check.
    EXPECT_EQ(MeshVolumeCalculation::VolumeOfMesh(empty), 0.0f);
    Mesh pointsOnly;
    pointsOnly.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(MeshVolumeCalculation::VolumeOfMesh(pointsOnly), 0.0f);
}

TEST(MeshVolumeCalculationTest, AnOpenMeshIsMeasuredAboutTheMeanOfItsCorners) {
    // One triangle: the mean of its corners lies in its plane, so it encloses nothing.
    Mesh single;
    single.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    single.SetTriangles({0, 1, 2});
    EXPECT_NEAR(MeshVolumeCalculation::VolumeOfMesh(single), 0.0f, 1e-7f);

    // Three faces of a unit tetrahedron (the slanted one missing). The origin corner is used
    // three times and the others twice each, so the reference point is (2/9, 2/9, 2/9), not
    // the mean of the four vertices (1/4, 1/4, 1/4).
    Mesh open;
    const std::vector<Vector3> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<std::uint32_t> tris = {0, 2, 1, 0, 1, 3, 0, 3, 2};
    open.SetVertices(corners);
    open.SetTriangles(tris);
    auto about = [&](const Vector3& o) {
        float sum = 0.0f;
        for (std::size_t i = 0; i < tris.size(); i += 3) {
            sum += MeshVolumeCalculation::SignedVolumeOfTriangle(
                corners[tris[i]], corners[tris[i + 1]], corners[tris[i + 2]], o);
        }
        return std::fabs(sum);
    };
    // Each of the three faces adds (2/9) / 6, which gives 1/9, about 0.111. About (1/4, 1/4, 1/4)
    // the sum is 0.125.
    const float perUse = about(Vector3(2.0f / 9.0f));
    // Makes sure the two reference points can be told apart, or the final check would prove
    // nothing.
    ASSERT_GT(std::fabs(perUse - about(Vector3(0.25f))), 1e-3f);
    EXPECT_NEAR(MeshVolumeCalculation::VolumeOfMesh(open), perUse, 1e-6f);
}

TEST(MeshVolumeCalculationTest, IndicesLeftDanglingByFewerVerticesAreRefused) {
    auto cube = Cube();
    // SetVertices accepts the shorter list; the refusal is expected only when the volume is
    // computed.
    cube->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});  // the triangles still name 24
    EXPECT_THROW(MeshVolumeCalculation::VolumeOfMesh(*cube), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace ck::framework::test
