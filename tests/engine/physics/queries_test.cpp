/*
 * Checks rays, sphere casts and overlaps through Physics, along with layer filtering and the shape
 * calls on the colliders themselves, against distances worked out by hand. Most tests place static
 * boxes along the z axis, query from the origin and compare the entity and distance in the
 * RaycastHit. Queries are made straight after a scene is built; steps or SyncTransforms come in
 * where a test moves something already known to the physics world or lets bodies fall.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "engine/core/errors.hpp"
#include "engine/core/layers.hpp"
#include "engine/math/rotation.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::test {
namespace {

class QueriesTest : public PhysicsTest {
  protected:
    // Static unit boxes along +z at 2, 4, 6, ...
    std::vector<Entity*> Row(int count) {
        std::vector<Entity*> out;
        // Box i is centred at 2(i + 1), so the near faces lie at 1.5, 3.5, 5.5 and so on. The
        // vector runs nearest first, which lets tests use an index as the expected rank of a hit.
        for (int i = 0; i < count; ++i)
            out.push_back(StaticBox("Box" + std::to_string(i), {0, 0, 2.0f * (i + 1)}, {1, 1, 1}));
        return out;
    }
};

TEST_F(QueriesTest, RaycastReportsTheNearestHit) {
    auto row = Row(3);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.entity.TryGet(), row[0]);
    EXPECT_EQ(hit.collider.TryGet(), row[0]->GetComponent<BoxCollider>());
    // Row adds colliders without bodies, so the hit has no rigidbody to name.
    EXPECT_FALSE(hit.rigidbody);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1}), hit));
}

TEST_F(QueriesTest, RaycastHonoursMaxDistanceAndLayerMask) {
    auto row = Row(3);
    row[0]->SetLayer(8);
    row[1]->SetLayer(9);
    struct Case {
        float maxDistance;
        std::uint32_t mask;
        int expected;  // index in the row, -1 for a miss
    };
    // With near faces at 1.5, 3.5 and 5.5, the limits 1.4 and 1.6 bracket the first box. The third
    // box keeps its initial layer, so it is what remains when 8 and 9 are masked out. A mask of 0
    // selects no layer at all.
    const Case cases[] = {
        {Physics::kInfinity, kDefaultRaycastLayers, 0},
        {1.4f, kDefaultRaycastLayers, -1},  // short of the first box
        {1.6f, kDefaultRaycastLayers, 0},
        {100, ~(1u << 8), 1},  // the first box's layer left out
        {100, ~((1u << 8) | (1u << 9)), 2},
        {100, 1u << 9, 1},
        {3.0f, ~(1u << 8), -1},  // the second box is beyond 3
        {100, 0, -1},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, c.maxDistance, c.mask);
        SCOPED_TRACE(::testing::Message() << "max " << c.maxDistance << " mask " << c.mask);
        // Asserting here ends the test on a wrong result, so hit is read below only when the ray
        // really found something.
        ASSERT_EQ(found, c.expected >= 0);
        if (found) {
            EXPECT_EQ(hit.entity.TryGet(), row[static_cast<std::size_t>(c.expected)]);
        }
    }
    // "Ignore Raycast" is left out of the default mask.
    row[0]->SetLayer(2);
    // The layer was changed after queries had already run, so the world is synced before the next
    // ray.
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.entity.TryGet(), row[1]);
}

TEST_F(QueriesTest, RaysAreExactOnTurnedBoxesSpheresAndTheirCompounds) {
    // A unit box turned 45 degrees about y: its edge points at the ray.
    Entity* diamond = StaticBox("Diamond", {0, 0, 5}, {1, 1, 1});
    diamond->GetTransform().SetRotation(Euler(0, 45, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    // The half diagonal of a unit square is sqrt(0.5), about 0.707, which puts the near edge at z
    // 4.293.
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(0.5f), 1e-4f);
    // Slightly off the edge the normal is the face's, 45 degrees off the ray.
    ASSERT_TRUE(Physics::Raycast(Ray({0.1f, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.normal.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-4f);

    // A body of two spheres: the ray names the part it hits.
    Entity* pair = Make("Pair");
    pair->GetTransform().SetPosition({0, 3, 0});
    Entity* left = Make("Left", &pair->GetTransform());
    left->GetTransform().SetLocalPosition({-1, 0, 0});
    left->AddComponent<SphereCollider>()->radius = 0.5f;
    Entity* right = Make("Right", &pair->GetTransform());
    right->GetTransform().SetLocalPosition({1, 0, 0});
    right->AddComponent<SphereCollider>()->radius = 0.5f;
    pair->AddComponent<Rigidbody>()->useGravity = false;
    ASSERT_TRUE(Physics::Raycast(Ray({1, 10, 0}, {0, -1, 0}), hit));
    // The colliders sit on the children and the only Rigidbody on the parent: the hit names the
    // child as entity and the parent's body as rigidbody.
    EXPECT_EQ(hit.entity.TryGet(), right);
    EXPECT_EQ(hit.rigidbody.TryGet(), pair->GetComponent<Rigidbody>());
    // The sphere's centre is at y 3 and its top at 3.5, so a ray from y 10 travels 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(Ray({-1.3f, 10, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.entity.TryGet(), left);
    // The ray runs 0.3 to the side of the left sphere's centre, where the surface is sqrt(0.25 -
    // 0.09) = 0.4 above it: 7 - 0.4 = 6.6.
    EXPECT_NEAR(hit.distance, 7.0f - std::sqrt(0.25f - 0.09f), 1e-4f);

    // A ray that starts inside a shape does not hit it, only what lies beyond.
    Entity* wall = StaticBox("Wall", {0, 0, 10}, {10, 10, 1});
    // Starts at the centre of the right sphere. The wall is 10 wide and high, so it still covers x
    // 1, y 3.
    ASSERT_TRUE(Physics::Raycast(Ray({1, 3, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.entity.TryGet(), wall);
    // Starts at the centre of the diamond; the wall's near face at 9.5 is 4.5 further on.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.entity.TryGet(), wall);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST_F(QueriesTest, RaycastAllListsEveryColliderNearestFirst) {
    auto row = Row(4);
    // The fourth box begins at 7.5, just past the limit of 7, so three hits remain.
    auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 7.0f);
    ASSERT_EQ(hits.size(), 3u);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].entity.TryGet(), row[i]);
        EXPECT_NEAR(hits[i].distance, 2.0f * (i + 1) - 0.5f, 1e-4f);
    }
}

TEST_F(QueriesTest, TriggersAreHitAccordingToTheSetting) {
    Entity* zone = StaticBox("Zone", {0, 0, 2}, {1, 1, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    StaticBox("Wall", {0, 0, 4}, {1, 1, 1});
    struct Case {
        bool global;
        QueryTriggerInteraction q;
        const char* expected;
    };
    // UseGlobal follows the global flag. The last two cases pair an explicit choice with the
    // opposite flag, to show that the choice wins.
    const Case cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, "Zone"},
        {false, QueryTriggerInteraction::UseGlobal, "Wall"},
        {false, QueryTriggerInteraction::Collide, "Zone"},
        {true, QueryTriggerInteraction::Ignore, "Wall"},
    };
    EXPECT_TRUE(Physics::QueriesHitTriggers());
    for (const Case& c : cases) {
        Physics::SetQueriesHitTriggers(c.global);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, Physics::kInfinity,
                                     kDefaultRaycastLayers, c.q));
        EXPECT_EQ(hit.entity->GetName(), c.expected);
        // The zone ends at z 2.5 and the wall starts at 3.5. Both are 0.5 from the sphere's centre
        // at 3, so the count depends only on whether the trigger is let in.
        int overlaps =
            static_cast<int>(Physics::OverlapSphere({0, 0, 3}, 1.2f, kAllLayers, c.q).size());
        EXPECT_EQ(overlaps, std::string(c.expected) == "Zone" ? 2 : 1);
    }
}

TEST_F(QueriesTest, RaycastSeesBodiesAndNewCollidersAtOnce) {
    Entity* e = BodyBox("Crate", {0, 0, 5});
    e->GetComponent<Rigidbody>()->useGravity = false;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));  // before any step
    EXPECT_EQ(hit.rigidbody.TryGet(), e->GetComponent<Rigidbody>());
    e->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    e->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
}

TEST_F(QueriesTest, MovedCollidersAreSeenAfterTheStepOrASync) {
    Entity* wall = StaticBox("Wall", {0, 0, 5}, {1, 1, 1});
    // Gives the physics world the wall's first pose, so that the move below is a change to a
    // collider it already knows.
    Steps(1);
    wall->GetTransform().SetPosition({0, 0, 10});
    // Another mirror of transforms clearing the shared flag does not hide the move.
    wall->GetTransform().ClearChanged();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);  // still where the last step left it
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    // Three times the depth makes the half depth 1.5 and brings the near face to 10 - 1.5 = 8.5.
    // This time a step, not a sync, picks up the change.
    wall->GetTransform().SetLocalScale({1, 1, 3});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
}

TEST_F(QueriesTest, OverlapIntoAFullBufferStopsThere) {
    // Integer division and remainder lay the balls out in 5 rows of 6, spaced 0.3 apart. They span
    // x 0 to 1.5 and y 0 to 1.2, so a sphere of radius 5 around the middle holds all 30.
    for (int i = 0; i < 30; ++i) {
        Entity* e =
            BodySphere("Ball" + std::to_string(i), {0.3f * (i % 6), 0.3f * (i / 6), 0}, 0.1f);
        e->GetComponent<Rigidbody>()->useGravity = false;
    }
    std::array<Collider*, 20> buffer{};
    int n = Physics::OverlapSphereNonAlloc({0.75f, 0.6f, 0}, 5.0f, buffer);
    EXPECT_EQ(n, 20);
    for (int i = 0; i < n; ++i) {
        ASSERT_NE(buffer[static_cast<std::size_t>(i)], nullptr);
        // Compares each entry with those before it: the 20 slots must hold 20 different colliders.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(buffer[static_cast<std::size_t>(i)], buffer[static_cast<std::size_t>(j)]);
    }
    EXPECT_EQ(Physics::OverlapSphere({0.75f, 0.6f, 0}, 5.0f).size(), 30u);
    Collider* raw[40] = {};
    // With room to spare the return value is the true number of overlaps, and with a capacity of 0
    // it is 0. A result equal to the capacity therefore may mean that some were left out.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.75f, 0.6f, 0}, 5.0f, raw, 40), 30);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.75f, 0.6f, 0}, 5.0f, raw, 0), 0);
}

TEST_F(QueriesTest, OverlapFindsWhatTouchesTheSphereOnTheMaskedLayers) {
    Entity* near = StaticBox("Near", {1.4f, 0, 0}, {1, 1, 1});  // face at 0.9
    StaticBox("Far", {2.0f, 0, 0}, {1, 1, 1});                  // face at 1.5
    Entity* other = StaticBox("Other", {-1.4f, 0, 0}, {1, 1, 1});
    other->SetLayer(5);
    auto hits = Physics::OverlapSphere({0, 0, 0}, 1.0f);
    // Near and Other both come within 0.9 of the centre on opposite sides, while Far starts at
    // 1.5.
    ASSERT_EQ(hits.size(), 2u);
    hits = Physics::OverlapSphere({0, 0, 0}, 1.0f, ~(1u << 5));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(&hits[0]->GetEntity(), near);
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 1.0f));
    // A radius of 0.8 stops short of the faces at 0.9.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.8f));
}

TEST_F(QueriesTest, ABodyWithSeveralCollidersIsFoundOncePerCollider) {
    Entity* e = Make("Pair");
    for (float x : {-0.5f, 0.5f}) {
        Entity* part = Make("Part", &e->GetTransform());
        part->GetTransform().SetLocalPosition({x, 0, 0});
        part->AddComponent<SphereCollider>()->radius = 0.25f;
    }
    e->AddComponent<Rigidbody>()->useGravity = false;
    auto hits = Physics::OverlapSphere({0, 0, 0}, 1.0f);
    // The result lists colliders, not bodies, so one body with two spheres gives two entries.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NE(hits[0], hits[1]);
    EXPECT_EQ(hits[0]->AttachedRigidbody(), e->GetComponent<Rigidbody>());
}

TEST_F(QueriesTest, SphereCastFindsTheFirstColliderInTheWay) {
    StaticBox("Left", {-0.8f, 0, 5}, {1, 1, 1});  // a ray down the middle misses it
    Entity* far = StaticBox("Far", {0, 0, 9}, {1, 1, 1});
    RaycastHit hit;
    // The box ends at x -0.3. A sphere of radius 0.5 moving along x 0 catches that edge, while one
    // of radius 0.2 slips past it to Far.
    ASSERT_TRUE(Physics::SphereCast(Ray({0, 0, 0}, {0, 0, 1}), 0.5f, hit));
    EXPECT_EQ(hit.entity->GetName(), "Left");
    // Shapes are rounded by their collision margin (4 cm at most), so an edge is met a
    // little late.
    EXPECT_NEAR(hit.distance, 4.5f - std::sqrt(0.5f * 0.5f - 0.3f * 0.3f), 0.03f);
    ASSERT_TRUE(Physics::SphereCast(Ray({0, 0, 0}, {0, 0, 1}), 0.2f, hit));
    EXPECT_EQ(hit.entity.TryGet(), far);
    // Far's near face is at 8.5, less the radius of 0.2.
    EXPECT_NEAR(hit.distance, 8.3f, 1e-2f);
}

TEST_F(QueriesTest, IgnoredLayerPairsPassThroughEachOther) {
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    Physics::IgnoreLayerCollision(8, 9);
    // Asked with the layers swapped, since the setting belongs to the pair and not to an order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Entity* ground = Ground();
    ground->SetLayer(8);
    // The log sits on the ground, so its lines name the bodies that land on it.
    auto* log = ground->AddComponent<ContactLog>();
    Entity* ghost = BodyBox("Ghost", {0, 1, 0});
    ghost->SetLayer(9);
    Entity* solid = BodyBox("Solid", {3, 1, 0});
    Steps(100);
    // Two seconds of free fall cover nearly 20 units, so a body that passes through the ground is
    // far below -5.
    EXPECT_LT(ghost->GetTransform().Position().y, -5.0f);
    EXPECT_NEAR(solid->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_EQ(log->Count("enter:Ghost"), 0);
    EXPECT_EQ(log->Count("enter:Solid"), 1);
    // Turned back on, the pair collides again.
    Physics::IgnoreLayerCollision(8, 9, false);
    ghost->GetTransform().SetPosition({0, 1, 0});
    // The fall left the body moving at about 19.6 units a second; clearing that makes it drop from
    // rest at its new place.
    ghost->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
    Steps(60);
    EXPECT_NEAR(ghost->GetTransform().Position().y, 0.5f, 0.02f);
    // Layers are bits of a 32-bit mask, so 31 is the highest valid index.
    EXPECT_THROW(Physics::IgnoreLayerCollision(32, 0), ArgumentOutOfRangeError);
}

TEST_F(QueriesTest, ShapesReportBoundsAndClosestPoints) {
    Entity* box = StaticBox("Box", {1, 2, 3}, {2, 4, 6});
    box->GetTransform().SetLocalScale({2, 1, 1});
    auto* bc = box->GetComponent<BoxCollider>();
    Bounds b = bc->GetBounds();
    // Extents are half sizes after scaling: x is 2 * 2 / 2 = 2, while y and z are just half of 4
    // and 6.
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-3f);
    EXPECT_NEAR(b.extents.y, 2.0f, 1e-3f);
    EXPECT_NEAR(b.extents.z, 3.0f, 1e-3f);
    EXPECT_NEAR(b.center.z, 3.0f, 1e-4f);
    // The scaled box spans x -1 to 3, so only x is pulled in, from 10 to 3.
    EXPECT_EQ(bc->ClosestPoint({10, 2, 3}), Vector3(3, 2, 3));
    EXPECT_EQ(bc->ClosestPoint({1, 2, 3}), Vector3(1, 2, 3));  // inside

    Entity* ball = Make("Ball");
    auto* sc = ball->AddComponent<SphereCollider>();
    sc->radius = 0.5f;
    // The centre is an offset from the entity, which stands at the origin, so the ball's middle is
    // at y 1.
    sc->center = {0, 1, 0};
    Vector3 p = sc->ClosestPoint({0, 1, 5});
    EXPECT_NEAR(p.z, 0.5f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);

    Entity* pill = Make("Pill");
    pill->GetTransform().SetPosition({0, 0, 10});
    auto* cc = pill->AddComponent<CapsuleCollider>();
    cc->radius = 0.5f;
    // The height includes both round caps: 3 less two radii of 0.5 leaves a segment 2 long, and
    // the far tip lies at z 11.5.
    cc->height = 3.0f;
    cc->direction = 2;  // along z: segment from z 9 to 11
    p = cc->ClosestPoint({0, 0, 20});
    EXPECT_NEAR(p.z, 11.5f, 1e-5f);
    // Z 10.5 falls within the segment, so the closest point lies straight out to the side, one
    // radius from the axis.
    p = cc->ClosestPoint({3, 0, 10.5f});
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p.z, 10.5f, 1e-5f);
    EXPECT_THROW(cc->SetDirection(3), ArgumentOutOfRangeError);
    RaycastHit hit;
    // At y -0.25 the ray passes under the box, which starts at y 0, and under the ball, which
    // starts at 0.5, so the pill is the first thing in its way.
    ASSERT_TRUE(Physics::Raycast(Ray({0, -0.25f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.entity.TryGet(), pill);
    // The near cap is centred at z 9 and met 0.25 off its axis: 9 - 0.433 = 8.567.
    EXPECT_NEAR(hit.distance, 9.0f - std::sqrt(0.25f - 0.0625f), 1e-3f);
    // A collider's own ray ignores the rest of the world.
    ASSERT_TRUE(bc->Raycast(Ray({10, 2, 3}, {-1, 0, 0}), hit, 100));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
    // The ball is neither at y 2 nor at z 3, so its own test misses although the same ray meets
    // the box.
    EXPECT_FALSE(sc->Raycast(Ray({10, 2, 3}, {-1, 0, 0}), hit, 100));
}

TEST_F(QueriesTest, MeshCollidersAreTrianglesWhenStaticAndHullsOnBodies) {
    // A floor of two triangles facing up, and a tetrahedron.
    auto floorMesh = std::make_unique<Mesh>();
    Mesh* floor = floorMesh.get();
    floor->SetVertices({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}});
    // The vertex order sets which side is the front: for 0, 1, 2 the cross product of the edges
    // points to +y. Reversing the order would turn the floor to face down.
    floor->SetTriangles({0, 1, 2, 0, 2, 3});
    auto tetra = std::make_unique<Mesh>();
    tetra->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // All four triangles are wound so that their normals point out of the solid.
    tetra->SetTriangles({0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});

    Entity* ground = Make("Floor");
    ground->AddComponent<MeshCollider>()->SetSharedMesh(floor);
    RaycastHit hit;
    // With x equal to z the ray meets the diagonal shared by both triangles, so this also checks
    // that there is no gap between them.
    ASSERT_TRUE(Physics::Raycast(Ray({1, 3, 1}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Seen from below, the floor's back faces let the ray through.
    EXPECT_FALSE(Physics::Raycast(Ray({1, -3, 1}, {0, 1, 0}), hit));

    Entity* rock = Make("Rock");
    rock->GetTransform().SetPosition({0, 2, 0});
    rock->AddComponent<MeshCollider>()->SetSharedMesh(tetra.get());
    rock->AddComponent<Rigidbody>();
    // Three seconds: the fall of 2 units takes about 0.64 of them, and the rest is for settling.
    Steps(150);
    // It lands on the floor and stays on it.
    EXPECT_NEAR(rock->GetTransform().Position().y, 0.0f, 0.05f);
    EXPECT_TRUE(rock->GetComponent<Rigidbody>()->IsSleeping() ||
                glm::length(rock->GetComponent<Rigidbody>()->Velocity()) < 0.05f);
}

}  // namespace
}  // namespace ck::test
