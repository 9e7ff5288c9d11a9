/*
 * Checks that bodies fast enough to skip over a thin target between two steps still meet it. A
 * bullet flies along z at 300 m/s toward a target at z = 10, and the tests compare where it ends
 * up with the messages on the contact logs. A solid pair must stop the bullet; when either side is
 * a trigger, it must fly on and still report an enter and an exit.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::test {
namespace {

class ContinuousCollisionTest : public PhysicsTest {};

// A 5 cm bullet at 300 m/s moves 6 m a step; the wall is 2 cm thick.
TEST_F(ContinuousCollisionTest, AFastBulletStopsAtAThinWallAndReportsTheHit) {
    // The wall fills z = 9.99 to 10.01, while unhindered steps would put the bullet at 6 and then
    // 12, so positions at step ends alone would never show an overlap.
    Entity* wall = StaticBox("Wall", {0, 0, 10}, {4, 4, 0.02f});
    auto* wallLog = wall->AddComponent<ContactLog>();
    Entity* bullet = BodySphere("Bullet", {0, 0, 0}, 0.05f, 0.01f);
    auto* bulletLog = bullet->AddComponent<ContactLog>();
    auto* rb = bullet->GetComponent<Rigidbody>();
    rb->useGravity = false;
    Steps(1);
    rb->SetVelocity({0, 0, 300});
    Steps(5);
    // The bullet has to be held on the near side, not just reported as it passes.
    EXPECT_LT(bullet->GetTransform().Position().z, 10.0f);
    EXPECT_EQ(wallLog->Count("enter:Bullet"), 1);
    EXPECT_EQ(bulletLog->Count("enter:Wall"), 1);
    ASSERT_FALSE(wallLog->records.empty());
    ASSERT_GE(wallLog->records[0].ContactCount(), 1);
    EXPECT_NEAR(wallLog->records[0].GetContact(0).point.z, 10.0f, 0.1f);
    // The bullet's normal points from the wall back toward it, hence -z.
    EXPECT_NEAR(bulletLog->records[0].GetContact(0).normal.z, -1.0f, 0.05f);
}

TEST_F(ContinuousCollisionTest, AFastBulletReportsTheThinTriggersItPasses) {
    Entity* gate = StaticBox("Gate", {0, 0, 10}, {4, 4, 0.02f});
    gate->GetComponent<BoxCollider>()->isTrigger = true;
    auto* gateLog = gate->AddComponent<ContactLog>();
    Entity* bullet = BodySphere("Bullet", {0, 0, 0}, 0.05f, 0.01f);
    auto* rb = bullet->GetComponent<Rigidbody>();
    rb->useGravity = false;
    Steps(1);
    rb->SetVelocity({0, 0, 300});
    Steps(5);
    // Five steps of 6 m reach about z = 30, so a bullet beyond 20 was not held up by the gate.
    EXPECT_GT(bullet->GetTransform().Position().z, 20.0f);  // it flew on
    EXPECT_EQ(gateLog->Count("trigger-enter:Bullet"), 1);
    // The exit must come even though no step ends with the two overlapping.
    EXPECT_EQ(gateLog->Count("trigger-exit:Bullet"), 1);
}

// A bullet whose own collider is a trigger passes through everything, but still reports
// each target it crossed in one step: a solid one, one on a kinematic body, a trigger.
TEST_F(ContinuousCollisionTest, ATriggerBulletReportsTheTargetsItPasses) {
    // Describes the target; the bullet is built the same way in each case.
    struct Case {
        const char* name;
        bool kinematicBody;
        bool trigger;
    };
    for (const Case& c : {Case{"static", false, false}, Case{"on a kinematic body", true, false},
                          Case{"trigger", false, true}}) {
        SCOPED_TRACE(c.name);
        Entity* target = StaticBox("Target", {0, 0, 10}, {1, 2, 0.3f});
        target->GetComponent<BoxCollider>()->isTrigger = c.trigger;
        // Adding a kinematic body turns the static box into a collider on a body, while it still
        // stays in place.
        if (c.kinematicBody)
            target->AddComponent<Rigidbody>()->isKinematic = true;
        auto* targetLog = target->AddComponent<ContactLog>();
        Entity* bullet = BodySphere("Bullet", {0, 0, 0}, 0.05f, 0.01f);
        bullet->GetComponent<SphereCollider>()->isTrigger = true;
        auto* bulletLog = bullet->AddComponent<ContactLog>();
        auto* rb = bullet->GetComponent<Rigidbody>();
        rb->useGravity = false;
        Steps(1);
        // An impulse of 3 on a mass of 0.01 gives 3 / 0.01 = 300 m/s.
        rb->AddForce({0, 0, 3}, ForceMode::Impulse);  // 300 m/s
        Steps(5);
        EXPECT_GT(bullet->GetTransform().Position().z, 20.0f);
        // The full list is compared, so a stay between enter and exit, or a second pair of
        // messages, would fail.
        EXPECT_EQ(targetLog->lines,
                  (std::vector<std::string>{"trigger-enter:Bullet", "trigger-exit:Bullet"}));
        EXPECT_EQ(bulletLog->lines,
                  (std::vector<std::string>{"trigger-enter:Target", "trigger-exit:Target"}));
        // Both go before the next case, or its bullet would also cross the old target.
        DestroyImmediate(target);
        DestroyImmediate(bullet);
        Steps(1);
    }
}

}  // namespace
}  // namespace ck::test
