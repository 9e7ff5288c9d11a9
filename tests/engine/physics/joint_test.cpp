/*
 * Checks that joints hold, limit, break and form again as bodies move, fall, leave and return.
 * Each test places bodies in a known pose, attaches a joint, runs the world for a number of steps
 * and compares positions, angles or the joint's own readings with the expected range. The swinging
 * tests give one impulse and record the widest angle over many steps, because the final pose alone
 * could hide a moment past the limit. Tolerances leave room for the solver, which lets constraints
 * give a little.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/rotation.hpp"
#include "engine/physics/joint.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::test {
namespace {

class JointTest : public PhysicsTest {};

TEST_F(JointTest, FixedJointHoldsABoxUnderTheWorldAndUnderAnotherBody) {
    Entity* hanging = BodyBox("Hanging", {0, 5, 0});
    // No connected body is set, so this joint ties the box to the world. The lower box hangs from
    // the upper one, which makes the upper joint carry a chain of two.
    auto* toWorld = hanging->AddComponent<FixedJoint>();
    toWorld->anchor = {0, 0.5f, 0};
    Entity* below = BodyBox("Below", {0, 3.5f, 0});
    auto* toBox = below->AddComponent<FixedJoint>();
    toBox->connectedBody = hanging->GetComponent<Rigidbody>();
    Steps(100);
    EXPECT_TRUE(toWorld->IsFormed());
    EXPECT_NEAR(hanging->GetTransform().Position().y, 5.0f, 0.02f);
    EXPECT_NEAR(below->GetTransform().Position().y, 3.5f, 0.03f);
    // The bound is 80% of the weight of two 1 kg boxes: 0.8 x 19.62 N, about 15.7 N. The weight of
    // a single box, 9.81 N, would not reach it.
    EXPECT_GT(toWorld->CurrentForce(), 2 * 9.81f * 0.8f);  // it carries both boxes
}

TEST_F(JointTest, HingeSwingsAboutItsAxisAndStopsAtItsLimits) {
    // A door: a plank hinged on its left edge about the vertical, pushed sideways.
    struct Case {
        bool limits;
        float min, max, push, expectLow, expectHigh;
    };
    // The free door must swing past 60 degrees. The other two are pushed in opposite directions,
    // so that both the upper and the lower limit are reached.
    const Case cases[] = {
        {false, 0, 0, 5, 60, 361}, {true, -30, 30, 5, 25, 33}, {true, -30, 30, -5, -33, -25}};
    for (const Case& c : cases) {
        Entity* plank = BodyBox("Plank", {0.5f, 1, 0}, {1, 2, 0.1f});
        auto* body = plank->GetComponent<Rigidbody>();
        body->useGravity = false;
        auto* hinge = plank->AddComponent<HingeJoint>();
        // The plank is 1 wide and centred at x = 0.5, so this anchor sits on its left edge at x =
        // 0. The push lands on the right edge, a full unit away from the hinge.
        hinge->anchor = {-0.5f, 0, 0};
        hinge->axis = {0, 1, 0};
        hinge->useLimits = c.limits;
        hinge->limits = {c.min, c.max};
        Steps(1);
        body->AddForceAtPosition({0, 0, c.push}, {1, 1, 0}, ForceMode::Impulse);
        float widest = 0.0f, widestHinge = 0.0f;
        for (int i = 0; i < 40; ++i) {
            Steps(1);
            // It turns about the hinge: the edge stays (within the give of the constraint
            // while the plank swings), the plank stays upright.
            Vector3 edge = plank->GetTransform().TransformPoint({-0.5f, 0, 0});
            EXPECT_NEAR(glm::length(edge - Vector3(0, 1, 0)), 0.0f, 0.07f);
            EXPECT_NEAR(plank->GetTransform().Up().y, 1.0f, 1e-3f);
            // The angle between two rotations has no sign, so one check covers pushes in either
            // direction. The hinge's own angle is measured as well and has its sign removed for
            // the same reason.
            widest =
                std::max(widest, Angle(Quaternion(1, 0, 0, 0), plank->GetTransform().Rotation()));
            widestHinge = std::max(widestHinge, std::fabs(hinge->Angle()));
        }
        if (c.limits) {
            // Works in both directions: below 26 the push never reached the limit, above 34 the
            // limit gave way too far.
            EXPECT_NEAR(widest, 30.0f, 4.0f);
            EXPECT_NEAR(widestHinge, 30.0f, 4.0f);
        } else {
            EXPECT_GT(widest, c.expectLow);
        }
        // The next plank starts in the same place, so this one has to be gone before it is made.
        Destroy(plank);
        Steps(1);
    }
}

TEST_F(JointTest, ConeTwistKeepsTheSwingInsideTheCone) {
    Entity* limb = BodyBox("Limb", {0, 4, 0}, {0.2f, 1, 0.2f});
    auto* cone = limb->AddComponent<ConeTwistJoint>();
    // The anchor is the limb's upper end, at y = 4.5. The push acts at y = 3.5, the lower end,
    // where it turns the limb most.
    cone->anchor = {0, 0.5f, 0};
    cone->axis = {0, -1, 0};  // the limb hangs along its axis
    cone->swingSpan1 = cone->swingSpan2 = 20.0f;
    Steps(1);
    limb->GetComponent<Rigidbody>()->AddForceAtPosition({6, 0, 0}, {0, 3.5f, 0},
                                                        ForceMode::Impulse);
    float widest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        // The y part of the limb's up direction is the cosine of its tilt. Rounding can take it
        // just above 1, where acos gives NaN, hence the clamp; the factor turns radians into
        // degrees.
        widest = std::max(
            widest, std::acos(std::clamp(limb->GetTransform().Up().y, -1.0f, 1.0f)) * 57.2957795f);
    }
    // The lower bound proves that the push really swung the limb; the upper one allows 6 degrees
    // of give beyond the 20 degree cone.
    EXPECT_GT(widest, 10.0f);
    EXPECT_LT(widest, 26.0f);
    Vector3 top = limb->GetTransform().TransformPoint({0, 0.5f, 0});
    EXPECT_NEAR(glm::length(top - Vector3(0, 4.5f, 0)), 0.0f, 0.03f);
}

TEST_F(JointTest, AJointPastItsBreakForceBreaksOnceAndGoes) {
    Entity* heavy = BodyBox("Heavy", {0, 5, 0}, Vector3(1.0f), 10.0f);
    auto* joint = heavy->AddComponent<FixedJoint>();
    joint->anchor = {0, 0.5f, 0};
    joint->breakForce = 50.0f;  // it weighs 98 N
    std::vector<float> breaks;
    joint->onJointBreak.AddListener([&](float f) { breaks.push_back(f); });
    // The reference turns false when the joint is destroyed. The raw pointer may not be used after
    // the steps below, because the joint is gone by then.
    Ref<FixedJoint> ref(joint);
    Steps(5);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_GE(breaks[0], 50.0f);
    EXPECT_FALSE(ref) << "the broken joint is destroyed";
    Steps(20);
    EXPECT_LT(heavy->GetTransform().Position().y, 4.5f);  // falling

    // Strong enough: it holds.
    Entity* held = BodyBox("Held", {3, 5, 0}, Vector3(1.0f), 10.0f);
    auto* strong = held->AddComponent<FixedJoint>();
    // 500 N is well above the 98 N the box weighs, so the joint must survive the same load that
    // broke the other one.
    strong->breakForce = 500.0f;
    Steps(25);
    EXPECT_TRUE(strong->IsFormed());
    EXPECT_NEAR(held->GetTransform().Position().y, 5.0f, 0.02f);
}

TEST_F(JointTest, ABodyLeavingTakesItsJointsWithItAndComingBackReforms) {
    Entity* anchorBox = BodyBox("Anchor", {0, 5, 0});
    anchorBox->GetComponent<Rigidbody>()->isKinematic = true;
    Entity* hanging = BodyBox("Hanging", {0, 3.9f, 0});
    auto* joint = hanging->AddComponent<FixedJoint>();
    joint->connectedBody = anchorBox->GetComponent<Rigidbody>();
    Steps(3);
    ASSERT_TRUE(joint->IsFormed());
    // The joint must come apart at once: it is read before any step runs, while it would still
    // refer to a body that has left the world.
    anchorBox->SetActive(false);
    EXPECT_FALSE(joint->IsFormed());
    Steps(10);  // no crash, the box falls
    EXPECT_LT(hanging->GetTransform().Position().y, 3.8f);
    // The box has fallen, so it is put back and its speed cleared before the anchor returns.
    // Otherwise the joint could form again around a lower or moving box.
    hanging->GetTransform().SetPosition({0, 3.9f, 0});
    hanging->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    anchorBox->SetActive(true);
    Steps(20);
    EXPECT_TRUE(joint->IsFormed());
    EXPECT_NEAR(hanging->GetTransform().Position().y, 3.9f, 0.1f) << "held again";
    // The joint belongs to the hanging box, which stays, so it can still be asked after the body
    // it was connected to has gone.
    Destroy(anchorBox);
    Steps(2);
    EXPECT_FALSE(joint->IsFormed());
}

}  // namespace
}  // namespace ck::test
