/*
 * Checks that two-bone inverse kinematics puts the end of a limb on a goal by turning its joints,
 * without stretching the bones. The fixture builds a fresh straight arm for each test, and the
 * tests call SolveTwoBoneIK and then read world positions. Within a test the arm keeps its pose
 * from one solve to the next, so later goals start from a bent arm. The last test goes through a
 * whole rider: a listener gives the animator its goals during the IK pass, the rig bends the
 * limbs, and the bones are read after a few frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/anim/humanoid_rig.hpp"
#include "engine/anim/rider_rig.hpp"
#include "engine/anim/two_bone_ik.hpp"
#include "engine/math/rotation.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// An arm: shoulder at the origin, 0.3 to the elbow, 0.25 to the hand, hanging down.
class TwoBoneIKTest : public EngineTest {
  protected:
    // Not owned: the entities belong to the scene. Each is the parent of the next, so turning the
    // shoulder carries the elbow and the hand.
    Transform* shoulder = nullptr;
    Transform* elbow = nullptr;
    Transform* hand = nullptr;

    // The hand starts at (0, -0.55, 0). With bones of 0.3 and 0.25 it can reach distances from
    // 0.05, folded, to 0.55, straight.
    void SetUp() override {
        shoulder = &Make("Shoulder")->GetTransform();
        elbow = &Make("Elbow", shoulder)->GetTransform();
        elbow->SetLocalPosition({0, -0.3f, 0});
        hand = &Make("Hand", elbow)->GetTransform();
        hand->SetLocalPosition({0, -0.25f, 0});
    }
    static bool Finite(const Vector3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

TEST_F(TwoBoneIKTest, ReachesReachableGoalsWithinAMillimetreKeepingBoneLengths) {
    // All within reach, some close to its limits: 0.54 is nearly straight, and (0.06, 0, 0.02) is
    // about 0.063 away, nearly folded.
    const Vector3 goals[] = {{0.2f, -0.3f, 0.2f}, {0, 0, 0.5f},      {0.1f, 0.3f, 0.1f},
                             {-0.4f, 0, 0.1f},    {0, -0.54f, 0.0f}, {0.06f, 0.0f, 0.02f},
                             {0.0f, -0.1f, 0.0f}};
    for (const Vector3& goal : goals) {
        ASSERT_TRUE(SolveTwoBoneIK(*shoulder, *elbow, *hand, goal, {0, 0, -1}));
        EXPECT_LT(glm::length(hand->Position() - goal), 1e-3f)
            << goal.x << ", " << goal.y << ", " << goal.z;
        EXPECT_NEAR(glm::length(elbow->Position() - shoulder->Position()), 0.3f, 1e-4f);
        EXPECT_NEAR(glm::length(hand->Position() - elbow->Position()), 0.25f, 1e-4f);
    }
}

TEST_F(TwoBoneIKTest, TheElbowBendsTowardThePole) {
    ASSERT_TRUE(SolveTwoBoneIK(*shoulder, *elbow, *hand, {0, -0.3f, 0.2f}, {0, 0, -5}));
    // The goal alone leaves two elbow positions. Both lie about 0.12 forward along the line to the
    // goal, then 0.17 to either side of it in z: about -0.05 with the pole behind, and 0.29 with
    // it in front. Hence the uneven bounds.
    EXPECT_LT(elbow->Position().z, -0.01f);
    ASSERT_TRUE(SolveTwoBoneIK(*shoulder, *elbow, *hand, {0, -0.3f, 0.2f}, {0, 0, 5}));
    EXPECT_GT(elbow->Position().z, 0.2f);
}

TEST_F(TwoBoneIKTest, StretchesStraightTowardAnUnreachableGoalWithoutNaN) {
    // Two goals too far away, one at exactly full reach and one on the shoulder itself. The pole
    // is on the shoulder too, so it gives no direction to bend in.
    const Vector3 goals[] = {{0, 0, 3}, {10, 10, 10}, {0, -0.55f, 0}, {0, 0, 0}};
    for (const Vector3& goal : goals) {
        ASSERT_TRUE(SolveTwoBoneIK(*shoulder, *elbow, *hand, goal, {0, 0, 0}));
        ASSERT_TRUE(Finite(hand->Position()));
        ASSERT_TRUE(Finite(elbow->Position()));
        EXPECT_NEAR(glm::length(hand->Position() - elbow->Position()), 0.25f, 1e-4f);
        // The straight pose is checked just for the goals beyond reach. The goal on the shoulder
        // has no direction, and normalizing it would give NaN.
        if (glm::length(goal) > 0.55f) {
            Vector3 dir = glm::normalize(goal);
            EXPECT_LT(glm::length(hand->Position() - dir * 0.55f), 1e-3f);
            EXPECT_LT(glm::length(elbow->Position() - dir * 0.3f), 1e-3f);
        }
    }
    // Not finite: refused, nothing moves.
    Vector3 before = hand->Position();
    EXPECT_FALSE(SolveTwoBoneIK(*shoulder, *elbow, *hand, {NAN, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(hand->Position(), before);
}

TEST_F(TwoBoneIKTest, WeightMovesPartWayAndLookAtTurnsTheBone) {
    Vector3 start = hand->Position();
    Vector3 goal{0.3f, -0.2f, 0.2f};
    ASSERT_TRUE(SolveTwoBoneIK(*shoulder, *elbow, *hand, goal, {0, 0, 1}, 0.5f));
    // A weight of 0.5 puts the hand midway between where it was and the goal, at (0.15, -0.375,
    // 0.1): the position is blended, not the joint angles.
    EXPECT_LT(glm::length(hand->Position() - (start + goal) * 0.5f), 1e-3f);
    Transform& head = Make("Head")->GetTransform();
    LookAtBone(head, {5, 0, 0}, 1.0f);
    // The target lies on +x, so the bone's forward axis, +z when unrotated, must end up along x.
    EXPECT_NEAR((head.Rotation() * Vector3Forward).x, 1.0f, 1e-4f);
}

// The rider rig through a real animator: IK goals bend whole limbs to the targets.
TEST(RiderRigTest, BuildsTheBonesMapsThemAndTheIKPassPinsHandsAndFeet) {
    LogCapture log;
    Engine engine;
    Entity* rider = engine.ActiveScene().CreateEntity("Rider");
    // Kept inactive while it is put together, so that the components wake with the layers,
    // parameters and goals in place.
    rider->SetActive(false);
    auto* animator = rider->AddComponent<Animator>();
    // The order matters: layers are addressed by index, and "LegsOff" is the layer 2 that is
    // raised at the end.
    animator->layers = {{"Base Layer", 1.0f, true, {}, ""},
                        {"Reverse", 0, false, {}, ""},
                        {"LegsOff", 0, false, {}, ""}};
    animator->parameters = {{"lean"}, {"moveAlong"}, {"reverseSpeed"}};

    // Sets its goals again in each IK pass, at full weight.
    struct Goals : Component, AnimatorIKListener {
        Vector3 hand{0.25f, 0.35f, 0.45f};
        Vector3 foot{-0.12f, -0.55f, 0.15f};
        void OnAnimatorIK(int) override {
            auto* a = GetComponent<Animator>();
            a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
            a->SetIKPosition(AvatarIKGoal::RightHand, hand);
            a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
            a->SetIKPosition(AvatarIKGoal::LeftFoot, foot);
        }
    };
    // The goals are set before the rig's own IK turn, as its header asks.
    auto* goals = rider->AddComponent<Goals>();
    rider->AddComponent<RiderRig>();
    rider->SetActive(true);
    for (const HumanoidBone& b : HumanoidBones())
        ASSERT_NE(rider->GetTransform().Find(b.path), nullptr) << b.path;
    ASSERT_NE(animator->GetBoneTransform(HumanBodyBones::LeftLowerLeg), nullptr);
    animator->SetFloat("moveAlong", 1.0f);
    engine.RunFrames(3, 1.0f / 60.0f);
    Transform* hand = animator->GetBoneTransform(HumanBodyBones::RightHand);
    Transform* foot = animator->GetBoneTransform(HumanBodyBones::LeftFoot);
    EXPECT_LT(glm::length(hand->Position() - goals->hand), 1e-3f);
    EXPECT_LT(glm::length(foot->Position() - goals->foot), 1e-3f);
    // The forearm still joins the hand: a limb, not a hand floating off.
    Transform* forearm = animator->GetBoneTransform(HumanBodyBones::RightLowerArm);
    EXPECT_NEAR(glm::length(hand->Position() - forearm->Position()), 0.25f, 1e-3f);

    // Layer 2 (feet off) takes the left foot off its goal.
    animator->SetLayerWeight(2, 1.0f);
    engine.RunFrames(1, 1.0f / 60.0f);
    // The listener still asks for full weight on the foot, so it is the layer that lets go of it,
    // within a single frame. The hand must stay where it was.
    EXPECT_GT(glm::length(foot->Position() - goals->foot), 0.05f);
    EXPECT_LT(glm::length(hand->Position() - goals->hand), 1e-3f);
}

}  // namespace
}  // namespace ck::test
