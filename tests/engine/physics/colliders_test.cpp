/*
 * Checks which rigid body a collider belongs to, and what the world sees of it, while components
 * are disabled, destroyed, added or moved to another parent. The tests change the scene, usually
 * run some physics steps, then compare AttachedRigidbody, the center of mass, or what a downward
 * ray hits. Destroy takes effect at the end of a frame, so a step must pass before its result can
 * be read.
 */
#include <gtest/gtest.h>

#include "engine/physics/wheel_collider.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::test {
namespace {

// Adds a compound body and a ray probe to the shared physics fixture.
class CollidersTest : public PhysicsTest {
  protected:
    // A floating body with three unit boxes on child entities at x = -2, 0 and 2.
    Entity* Raft(std::vector<BoxCollider*>& parts) {
        // The colliders are added before the rigid body, so the body has to gather those already
        // present on its children. Parts are stored in order of x, so parts[0] is the one at -2.
        Entity* raft = Make("Raft");
        raft->GetTransform().SetPosition({0, 5, 0});
        for (int i = 0; i < 3; ++i) {
            Entity* part = Make("Part" + std::to_string(i), &raft->GetTransform());
            part->GetTransform().SetLocalPosition({2.0f * (i - 1), 0, 0});
            parts.push_back(part->AddComponent<BoxCollider>());
        }
        raft->AddComponent<Rigidbody>()->useGravity = false;
        return raft;
    }
    // Casts straight down from y = 20 at z = 0. Gives null when the ray hits nothing.
    Collider* HitBelow(float x) {
        RaycastHit hit;
        return Physics::Raycast(Ray({x, 20, 0}, {0, -1, 0}), hit) ? hit.collider.TryGet() : nullptr;
    }
};

TEST_F(CollidersTest, PartsLeaveAndRejoinTheirBody) {
    std::vector<BoxCollider*> parts;
    Entity* raft = Raft(parts);
    auto* rb = raft->GetComponent<Rigidbody>();
    EXPECT_NEAR(rb->CenterOfMass().x, 0.0f, 1e-5f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(HitBelow(2.0f * (i - 1)), parts[static_cast<std::size_t>(i)]);
    parts[0]->SetEnabled(false);
    // No step has run since the collider was disabled, so rays and the center of mass must reflect
    // the change at once.
    EXPECT_EQ(HitBelow(-2.0f), nullptr);
    EXPECT_EQ(HitBelow(0.0f), parts[1]);
    EXPECT_EQ(HitBelow(2.0f), parts[2]);
    EXPECT_NEAR(rb->CenterOfMass().x, 1.0f, 1e-5f);  // the mass follows what is left
    Steps(2);
    parts[0]->SetEnabled(true);
    parts[2]->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(HitBelow(-2.0f), parts[0]);
    EXPECT_EQ(HitBelow(2.0f), nullptr);
    // Parts at -2 and 0 remain, which average to -1.
    EXPECT_NEAR(rb->CenterOfMass().x, -1.0f, 1e-5f);
}

TEST_F(CollidersTest, WithoutItsBodyAColliderStaysAsAStaticOne) {
    Ground();
    Entity* box = BodyBox("Box", {0, 3, 0});
    auto* collider = box->GetComponent<BoxCollider>();
    Steps(2);
    EXPECT_EQ(collider->AttachedRigidbody(), box->GetComponent<Rigidbody>());
    Destroy(box->GetComponent<Rigidbody>());
    Steps(1);
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
    // Taken after the body is gone, so later movement could not come from the earlier fall.
    float y = box->GetTransform().Position().y;
    Steps(20);
    EXPECT_EQ(box->GetTransform().Position().y, y);  // no longer falls
    EXPECT_EQ(HitBelow(0.0f), collider);
    // A body added again picks it up.
    box->AddComponent<Rigidbody>();
    Steps(20);
    // Twenty steps of 0.02 s are 0.4 s, a free fall of about 0.78 m.
    EXPECT_LT(box->GetTransform().Position().y, y - 0.5f);
}

TEST_F(CollidersTest, ReparentingMovesAColliderToItsNewBody) {
    std::vector<BoxCollider*> parts;
    Entity* raft = Raft(parts);
    Entity* other = BodyBox("Other", {10, 5, 0});
    other->GetComponent<Rigidbody>()->useGravity = false;
    Steps(1);
    // Neither body has gravity, so a changed ray hit at x = 2 could only come from the
    // reparenting.
    parts[2]->GetTransform().SetParent(&other->GetTransform());
    Steps(1);
    EXPECT_EQ(parts[2]->AttachedRigidbody(), other->GetComponent<Rigidbody>());
    parts[1]->GetTransform().SetParent(nullptr);
    Steps(1);
    EXPECT_EQ(parts[1]->AttachedRigidbody(), nullptr);
    EXPECT_EQ(parts[0]->AttachedRigidbody(), raft->GetComponent<Rigidbody>());
    EXPECT_EQ(HitBelow(2.0f), parts[2]);  // it kept its place
}

TEST_F(CollidersTest, AStaticColliderFollowsItsEntity) {
    Entity* wall = StaticBox("Wall", {0, 0, 0}, {1, 1, 1});
    Entity* ball = BodySphere("Ball", {5, 0.6f, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->useGravity = false;
    auto* log = ball->AddComponent<ContactLog>();
    Steps(2);
    EXPECT_TRUE(log->lines.empty());
    // The wall's top is now at y = 0.5 and the ball's lowest point at 0.1, so the two overlap
    // though the ball never moved.
    wall->GetTransform().SetPosition({5, 0, 0});
    Steps(2);
    EXPECT_EQ(log->Count("enter:Wall"), 1);
}

TEST_F(CollidersTest, AWheelWithoutABodyIsInert) {
    Ground();
    Entity* e = Make("Loose");
    e->GetTransform().SetPosition({0, 0.4f, 0});
    auto* wheel = e->AddComponent<WheelCollider>();
    // Torque is applied so that a wheel speed of zero shows the wheel is not simulated, not merely
    // undriven.
    wheel->motorTorque = 100.0f;
    Steps(5);
    EXPECT_EQ(wheel->AttachedRigidbody(), nullptr);
    EXPECT_FALSE(wheel->IsGrounded());
    EXPECT_EQ(wheel->Rpm(), 0.0f);
}

}  // namespace
}  // namespace ck::test
