// Fractures made in code: the pieces fill the box exactly, are convex and face outwards,
// and the same size, count and seed always give the same cut. The 2D box collider has the
// size 2D code reads, and rays meet it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/box_fracture.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::test {
namespace {

// Averages the corners. The corners are stored relative to the piece's centre, so the result also
// serves as a direction from that centre out to the face. An empty face would divide by zero; the
// caller asserts at least three corners first.
Vector3 FaceCentre(const std::vector<Vector3>& face) {
    Vector3 c(0.0f);
    for (const Vector3& v : face)
        c += v;
    return c / static_cast<float>(face.size());
}

TEST(BoxFracture, PiecesFillTheBoxAreConvexAndFaceOutwards) {
    struct Case {
        Vector3 size;
        int pieces;
        std::uint32_t seed;
        FractureStyle style = FractureStyle::Shards;
    };
    // One piece must give back the whole box, 64 pieces test many small cuts, and the long thin
    // sizes test that the cut doesn't rely on equal sides. Cases without a style use Shards.
    const std::vector<Case> cases = {{{1, 1, 1}, 1, 1},
                                     {{1, 1, 1}, 6, 1},
                                     {{1, 1, 1}, 6, 2},
                                     {{2, 0.5f, 1}, 8, 3},
                                     {{0.4f, 3, 0.4f}, 5, 4},
                                     {{1, 1, 1}, 64, 9},
                                     {{1, 0.6f, 1}, 5, 131, FractureStyle::Bricks},
                                     {{3, 1, 2}, 12, 5, FractureStyle::Bricks}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.size.x) + "," + std::to_string(c.pieces) +
                     (c.style == FractureStyle::Bricks ? " bricks" : ""));
        const auto pieces = FractureBox(c.size, c.pieces, c.seed, c.style);
        // The count must be exact, not merely close: asking for 64 pieces may not return 63
        // because one came out empty.
        ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces);
        float total = 0.0f;
        for (const FracturePiece& p : pieces) {
            EXPECT_GT(p.volume, 0.0f);
            total += p.volume;
            // Four faces of three corners make a tetrahedron, the smallest closed solid with flat
            // faces. The corner check must also stop the test, because the next line reads
            // face[2].
            ASSERT_GE(p.faces.size(), 4u);
            for (const auto& face : p.faces) {
                ASSERT_GE(face.size(), 3u);
                // Taken from the first three corners and left at its raw length, which is enough
                // for a sign test. Where a distance or a direction is compared, it is normalized
                // first.
                const Vector3 n = glm::cross(face[1] - face[0], face[2] - face[0]);
                if (c.style == FractureStyle::Bricks) {
                    // A brick's faces lie across the box's axes.
                    const Vector3 u = glm::abs(glm::normalize(n));
                    // A unit normal along an axis has one component of size 1 and two of 0. The
                    // absolute value lets opposite faces pass alike: (0, -1, 0) gives 1, while a
                    // face tilted by 45 degrees gives about 0.71 and fails.
                    EXPECT_NEAR(std::max({u.x, u.y, u.z}), 1.0f, 1e-4f);
                }
                // Clockwise from outside: the winding normal points away from the centre.
                EXPECT_GT(glm::dot(n, FaceCentre(face)), 0.0f);
                // Convex: every corner of the piece lies behind every face's plane.
                for (const auto& other : p.faces) {
                    // With a unit normal the dot product is the corner's distance in front of the
                    // face's plane, so 1e-3 is a length that allows for rounding. The face's own
                    // corners are checked too, so none of them may stick out of its plane.
                    for (const Vector3& v : other)
                        EXPECT_LE(glm::dot(glm::normalize(n), v - face[0]), 1e-3f);
                }
                // Inside the box.
                for (const Vector3& v : face) {
                    // Adding the piece's centre turns a corner into box coordinates. The box is
                    // centred on the origin, so a side of 3 allows -1.5 to 1.5.
                    const Vector3 world = p.center + v;
                    EXPECT_LE(glm::abs(world.x), c.size.x * 0.5f + 1e-4f);
                    EXPECT_LE(glm::abs(world.y), c.size.y * 0.5f + 1e-4f);
                    EXPECT_LE(glm::abs(world.z), c.size.z * 0.5f + 1e-4f);
                }
            }
        }
        // A gap between pieces lowers the sum and an overlap raises it. The tolerance is a
        // thousandth of the box's volume: 0.006 for the 3 x 1 x 2 box, whose volume is 6.
        EXPECT_NEAR(total, c.size.x * c.size.y * c.size.z, 1e-3f * c.size.x * c.size.y * c.size.z);
    }
}

TEST(BoxFracture, TheSameSeedCutsTheSameWayAndAnotherDifferently) {
    const auto a = FractureBox({1, 1, 1}, 6, 7);
    const auto b = FractureBox({1, 1, 1}, 6, 7);
    const auto c = FractureBox({1, 1, 1}, 6, 8);
    ASSERT_EQ(a.size(), b.size());
    // Compared without tolerance: the same inputs must repeat the same arithmetic, so even a
    // difference in the last bit counts as another cut.
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].center, b[i].center);
        EXPECT_EQ(a[i].volume, b[i].volume);
    }
    // One centre that moved by more than 1e-3 is enough, since two seeds may still agree on some
    // of the pieces.
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i)
        differs = differs || glm::distance(a[i].center, c[i].center) > 1e-3f;
    EXPECT_TRUE(differs);
}

TEST(BoxFracture, PieceMeshesAreFlatShadedAndWoundOutwards) {
    const auto pieces = FractureBox({1, 2, 1}, 4, 11);
    Mesh mesh;
    BuildFracturePieceMesh(pieces[0], mesh);
    ASSERT_FALSE(mesh.Triangles().empty());
    // One normal for each vertex, because the loop below looks normals up by vertex index.
    ASSERT_EQ(mesh.Normals().size(), mesh.Vertices().size());
    const auto& v = mesh.Vertices();
    const auto& t = mesh.Triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
        // The normal comes from the order of the triangle's corners and is checked twice: against
        // the stored normal, then against the triangle's middle, which points outwards because the
        // mesh lies around the piece's own centre.
        const Vector3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        EXPECT_GT(glm::dot(n, mesh.Normals()[t[i]]), 0.0f);
        EXPECT_GT(glm::dot(n, (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f), 0.0f);
    }
}

class BoxCollider2DTest : public PhysicsTest {};

TEST_F(BoxCollider2DTest, ItKeepsItsSizeInItsOwnUnitsAndRaysMeetIt) {
    Entity* e = Make("Area");
    e->GetTransform().SetPosition({3, 5, 0});
    // The scale doubles the 4 x 2 area to 8 x 4 around (3, 5), so it covers x from -1 to 7 and y
    // from 3 to 7. The ray at x = 4 therefore hits and the one at x = 8 misses.
    e->GetTransform().SetLocalScale({2, 2, 1});
    auto* box = e->AddComponent<BoxCollider2D>();
    box->SetSize({4, 2});
    EXPECT_EQ(box->size, Vector2(4, 2));
    const Bounds b = box->GetBounds();
    EXPECT_NEAR(b.extents.x, 4.0f, 1e-3f);  // scaled by 2
    EXPECT_NEAR(b.extents.y, 2.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(4, 6, -10), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider.TryGet(), box);
    // The ray travels toward +z and meets the near side first, half the depth in front of z = 0.
    // The scale along z is 1, so the depth stays as it is.
    EXPECT_NEAR(hit.point.z, -BoxCollider2D::kDepth * 0.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Vector3(8, 6, -10), Vector3(0, 0, 1), hit));
}

TEST_F(BoxCollider2DTest, ABodyRestsOnIt) {
    Entity* floor = Make("Floor");
    // Height 1 around y = 0 puts the top at 0.5. The ball's centre is expected at 1.0, half a unit
    // above that, after falling 2 units and settling.
    floor->AddComponent<BoxCollider2D>()->size = {10, 1};
    Entity* ball = BodySphere("Ball", {0, 3, 0});
    Steps(150);
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.05f);
}

}  // namespace
}  // namespace ck::test
