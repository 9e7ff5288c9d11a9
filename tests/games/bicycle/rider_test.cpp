/*
 * Drives the rider's animation, IK and ragdoll copy, and the wheels' skid marks, through real
 * components in a small scene. The rider tests share one animator and one biker attribute. The
 * state machine action turns steering, speed and tilt into animator parameters, layer weights and
 * leg weights, and the IK action reads those weights inside the animator's IK callback. The skid
 * tests roll the bike by rewriting its velocity before each physics step and count the spawn
 * events. In both fixtures the action under test starts only once its references are filled in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/errors.hpp"

#include "engine/anim/ragdoll.hpp"
#include "engine/anim/rider_rig.hpp"
#include "engine/math/rotation.hpp"
#include "games/bicycle/physics/bicycle_physics_actions.hpp"
#include "games/bicycle/rider/biker_actions.hpp"
#include "tests/games/bicycle/bicycle_fixture.hpp"

namespace ck::bicycle::test {
namespace {

// The rider's animator and attribute are made once per test, and the state machine is already
// running when a test body begins. A test that wants to set the weights by hand has to stop it
// first.
class RiderTest : public BicycleTest {
  protected:
    Entity* rider = nullptr;
    Animator* animator = nullptr;
    BikerAttribute* biker = nullptr;
    BikerAnimateStateMachineAction* states = nullptr;

    void SetUp() override {
        BicycleTest::SetUp();
        body->SetIsKinematic(true);  // speeds are set by hand
        rider = Make("Rider");
        // The rider stays inactive while its parts are added, so the layers, the parameters and
        // the animator reference are all in place when it is switched on.
        rider->SetActive(false);
        animator = rider->AddComponent<Animator>();
        // The order matters, because the tests address layers by index: 1 is Reverse and 2 is
        // LegsOff. Both begin at weight 0, so a later weight of 1 must have been written by the
        // action.
        animator->layers = {{"Base Layer", 1.0f, true, {}, ""},
                            {"Reverse", 0, false, {}, ""},
                            {"LegsOff", 0, false, {}, ""}};
        animator->parameters = {{"lean"}, {"moveAlong"}, {"reverseSpeed"}};
        biker = rider->AddComponent<BikerAttribute>();
        biker->animator = animator;
        rider->AddComponent<RiderRig>();
        rider->SetActive(true);
        states = AddInactive<BikerAnimateStateMachineAction>(
            "States", [&](BikerAnimateStateMachineAction& a) {
                a.bicycleAttribute = attribute;
                a.bikerAttribute = biker;
            });
        states->StartAction();
    }
    // Sets a forward speed along +z, converting from km/h to m/s: 18 km/h becomes 5 m/s. It also
    // ends the kinematic state that SetUp left on the body.
    void Speed(float kmh) {
        body->SetIsKinematic(false);
        body->SetVelocity({0, 0, kmh / 3.6f});
    }
};

TEST_F(RiderTest, LeanAndPedallingMoveTowardTheInputAtOneUnitASecond) {
    attribute->horizontal = 0.5f;
    attribute->vertical = 0.8f;
    // 15 frames of 1/60 s are 0.25 s, so at one unit a second both values stand at 0.25, still
    // short of their inputs.
    Frames(15, 1.0f / 60.0f);
    EXPECT_NEAR(animator->GetFloat("lean"), 0.25f, 1e-4f);
    EXPECT_NEAR(animator->GetFloat("moveAlong"), 0.25f, 1e-4f);
    // 31 frames in all are about 0.517 s. Unclamped, the lean would have overshot to 0.517.
    Frames(16, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("lean"), 0.5f);  // reached, and never past it
    // After 61 frames, about 1.02 s, the pedalling has also had the 0.8 s it needs to reach 0.8.
    Frames(30, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("lean"), 0.5f);
    EXPECT_NEAR(animator->GetFloat("moveAlong"), 0.8f, 1e-4f);
    // No steering: the lean stays where it is.
    attribute->horizontal = 0.0f;
    // Were the lean to chase a zero input, these 10 frames would take about 0.167 off it.
    Frames(10, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("lean"), 0.5f);
    // Reversing winds the pedalling back toward -vertical.
    attribute->reverse = true;
    attribute->vertical = 0.4f;
    // From 0.8 down to -0.4 is 1.2 units, or 72 frames. The 120 given leave a margin and also show
    // that the value stops at -0.4.
    Frames(120, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("moveAlong"), -0.4f);
    EXPECT_FLOAT_EQ(animator->GetFloat("reverseSpeed"), 1.0f);
}

TEST_F(RiderTest, FeetOffLayerWeighsBySpeedUprightAndNotReversing) {
    struct Case {
        float kmh;
        float roll, pitch;
        bool reverse;
        // `legOff` is the raw value and `layer2` the weight the animator reports for it, so 4.5
        // appears there as 1. `layer1` and `legIK` swap over when reversing.
        float legOff, layer2, layer1, legIK;
    };
    // The upright rows up to 5 km/h fit 5 - kmh / 5: 0 gives 5, 2.5 gives 4.5 and 5 gives 4. At 6
    // km/h the value drops straight to 0 instead of following the line to 3.8. A roll of 14
    // degrees to either side still passes, while a roll of 20 or a pitch of 12 does not.
    const Case cases[] = {
        {0, 0, 0, false, 5, 1, 0, 1},     {5, 0, 0, false, 4, 1, 0, 1},
        {6, 0, 0, false, 0, 0, 0, 1},     {2.5f, 14, 0, false, 4.5f, 1, 0, 1},
        {2.5f, 20, 0, false, 0, 0, 0, 1}, {2.5f, -14, 0, false, 4.5f, 1, 0, 1},
        {2.5f, 0, 12, false, 0, 0, 0, 1}, {0, 0, 0, true, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kmh << " km/h roll " << c.roll << " pitch " << c.pitch
                                        << " reverse " << c.reverse);
        // The body is kinematic while the pose is set by hand. Speed() then releases it, so each
        // row has to switch it back on.
        body->SetIsKinematic(true);
        bike->GetTransform().SetRotation(Euler(c.pitch, 0, c.roll));
        Speed(c.kmh);
        attribute->reverse = c.reverse;
        // Update is called directly and no frame runs, so no physics step can change the speed or
        // tilt just set.
        states->Update();
        EXPECT_NEAR(states->LegOffValue(), c.legOff, 1e-4f);
        EXPECT_NEAR(animator->GetLayerWeight(2), c.layer2, 1e-5f);  // the animator clamps
        EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), c.layer1);
        EXPECT_FLOAT_EQ(biker->IKRightLegWeight, c.legIK);
        EXPECT_EQ(biker->IKLeftLegWeight, static_cast<int>(c.legIK));
        EXPECT_FLOAT_EQ(animator->speed, 1.0f);
    }
}

TEST_F(RiderTest, TheIKActionPinsHandsAndFeetToTheirTargetsAndLooksAhead) {
    // Makes a target as a child of the bike but places it in world space. The 30 degree yaw gives
    // the rotation half of the IK something to match besides the position.
    auto target = [&](const char* name, const Vector3& p) {
        Transform* t = &Make(name, &bike->GetTransform())->GetTransform();
        t->SetPosition(p);
        t->SetRotation(Euler(0, 30, 0));
        return t;
    };
    biker->IKLeftHandTarget = target("LeftGrip", {-0.25f, 0.5f, 0.45f});
    biker->IKRightHandTarget = target("RightGrip", {0.25f, 0.5f, 0.45f});
    biker->IKLeftLegTarget = target("LeftPedal", {-0.12f, -0.5f, 0.1f});
    biker->IKRightLegTarget = target("RightPedal", {0.12f, -0.55f, 0.15f});
    biker->lookPoint = target("Look", {0, 0.8f, 5});
    // A zero weight on one limb is the control: this foot must stay off its pedal while the other
    // limbs reach their targets.
    biker->IKRightLegWeight = 0.0f;
    auto* ik = rider->AddComponent<BikerUpdateIKAction>();
    ik->bikerAttribute = biker;
    // The IK goals are written from inside the animator's IK callback, which the biker attribute
    // passes on as an event.
    biker->onAnimatorIK.AddListener([&](int) { ik->DoAction(); });
    // While running, the state machine writes the leg weights itself, 1 when not reversing, which
    // would undo the 0 set above.
    states->StopAction();
    Frames(2, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightFoot), 0.0f);
    EXPECT_FLOAT_EQ(animator->GetLookAtWeight(), 0.4f);
    EXPECT_EQ(animator->GetLookAtPosition(), Vector3(0, 0.8f, 5));
    for (auto [bone, t] : {std::pair{HumanBodyBones::LeftHand, biker->IKLeftHandTarget.Get()},
                           {HumanBodyBones::RightHand, biker->IKRightHandTarget.Get()},
                           {HumanBodyBones::LeftFoot, biker->IKLeftLegTarget.Get()}}) {
        Transform* b = animator->GetBoneTransform(bone);
        // Full weight means the bone ends within a millimetre and a tenth of a degree of its
        // target.
        EXPECT_LT(glm::length(b->Position() - t->Position()), 1e-3f);
        EXPECT_LT(Angle(b->Rotation(), t->Rotation()), 0.1f);
    }
    Transform* rightFoot = animator->GetBoneTransform(HumanBodyBones::RightFoot);
    EXPECT_GT(glm::length(rightFoot->Position() - biker->IKRightLegTarget->Position()), 0.01f);
}

TEST_F(RiderTest, RagdollTakesTheElevenBoneRotationsOnly) {
    Entity* doll = Make("Doll");
    doll->AddComponent<Ragdoll>();
    Entity* holder = Make("Holder");
    holder->SetActive(false);
    auto* copy = holder->AddComponent<CreateRagdollAction>();
    copy->biker = rider;
    copy->ragDoll = doll;
    holder->SetActive(true);
    int i = 0;
    // Every bone gets its own x angle, 5, 10, 15 degrees and so on, so a rotation copied to the
    // wrong bone would show.
    for (const char* path : CreateRagdollAction::kBonePaths)
        rider->GetTransform().Find(path)->SetLocalRotation(Euler(5.0f * ++i, 3, 1));
    Transform* dollHand =
        doll->GetTransform().Find("root/Hips/Spine/Chest/lShoulder/lArm/lForearm/lHand");
    Quaternion handBefore = dollHand->LocalRotation();
    Vector3 hipsAt = doll->GetTransform().Find("root/Hips")->LocalPosition();
    // Moving the rider's hips makes the two skeletons differ in position too. The doll's hips must
    // keep their own place, since only rotations are copied.
    rider->GetTransform().Find("root/Hips")->SetLocalPosition({1, 2, 3});
    copy->DoAction();
    for (const char* path : CreateRagdollAction::kBonePaths) {
        EXPECT_LT(Angle(doll->GetTransform().Find(path)->LocalRotation(),
                        rider->GetTransform().Find(path)->LocalRotation()),
                  1e-3f)
            << path;
    }
    EXPECT_EQ(dollHand->LocalRotation(), handBefore);  // not one of the eleven
    EXPECT_EQ(doll->GetTransform().Find("root/Hips")->LocalPosition(), hipsAt);

    // A bone missing below the rider: an error before anything is written.
    Entity* broken = Make("Broken");
    // With nothing below `root`, the lookup of the hips already fails.
    Make("root", &broken->GetTransform());
    copy->biker = broken;
    Quaternion chest = doll->GetTransform().Find("root/Hips/Spine/Chest")->LocalRotation();
    rider->GetTransform().Find("root/Hips")->SetLocalRotation(Euler(0, 90, 0));
    EXPECT_THROW(copy->DoAction(), MissingReferenceError);
    EXPECT_EQ(doll->GetTransform().Find("root/Hips/Spine/Chest")->LocalRotation(), chest);
}

class SkidTest : public BicycleTest {
  protected:
    SpawnSkidMarksAction* skid = nullptr;
    Entity* mark = nullptr;
    int front = 0, rear = 0;

    void SetUp() override {
        BicycleTest::SetUp();
        // The template lives in the template scene, so Marks(), which looks through the running
        // scene, does not count it.
        mark = engine.TemplateScene().CreateEntity("SkidMark");
        skid = AddInactive<SpawnSkidMarksAction>("Skid", [&](SpawnSkidMarksAction& a) {
            a.bicycleAttribute = attribute;
            a.wheelsAttribute = wheels;
            a.skidMarkPrefab = mark;
        });
        skid->onSpawnFrontWheelSkidMark.AddListener([&] { ++front; });
        skid->onSpawnRearWheelSkidMark.AddListener([&] { ++rear; });
        // These steps pass before the action starts, so the counters hold only what the tests
        // themselves provoke.
        Steps(30);
        skid->StartAction();
    }
    // Collects the spawned marks among the root entities. The spacing test compares neighbours in
    // this list, so it relies on the list being in spawn order.
    std::vector<Entity*> Marks() {
        std::vector<Entity*> out;
        for (Entity* e : scene().RootEntities())
            if (e->GetName() == "SkidMark(Clone)" || e->GetName().rfind("SkidMark", 0) == 0)
                out.push_back(e);
        return out;
    }
    // Rolls along +z at `kmh` for `steps` physics steps.
    void Roll(float kmh, int steps) {
        for (int i = 0; i < steps; ++i) {
            // The speed is written anew before every step, so braking cannot slow the roll. The
            // vertical part is kept, leaving the bike's up and down motion to the physics.
            body->SetVelocity({0, body->Velocity().y, kmh / 3.6f});
            Steps(1);
        }
    }
};

TEST_F(SkidTest, FrontMarksWhileBrakingAtLeastDensityApartTheFirstAtOncePointingHome) {
    attribute->frontBrake = true;
    Roll(18, 1);
    ASSERT_EQ(front, 1);
    std::vector<Entity*> marks = Marks();
    ASSERT_EQ(marks.size(), 1u);
    Vector3 first = marks[0]->GetTransform().Position();
    // The mark lies about a centimetre above the ground plane.
    EXPECT_NEAR(first.y, 0.01f, 2e-3f);
    EXPECT_EQ(marks[0]->GetTransform().Parent(), nullptr);
    // Its forward points back toward the previous mark: the world origin.
    Vector3 toOrigin = glm::normalize(skid->FrontWheelLastSkidMarkPosition() * -1.0f);
    EXPECT_GT(glm::dot(marks[0]->GetTransform().Forward(), toOrigin), 0.999f);
    EXPECT_EQ(rear, 0);

    Roll(18, 40);  // 5 m/s: 0.1 m a step
    marks = Marks();
    // 40 steps cover about 4 m, so more than 20 marks means an average gap of roughly 0.2 m or
    // less. The loop below checks the lower bound on the gap.
    EXPECT_GT(marks.size(), 20u);
    for (std::size_t i = 1; i < marks.size(); ++i) {
        float gap = glm::length(marks[i]->GetTransform().Position() -
                                marks[i - 1]->GetTransform().Position());
        EXPECT_GE(gap, skid->density - 1e-5f);
    }
}

TEST_F(SkidTest, RearMarksWhenBrakingOrSlidingNoneAtOrBelowTheSpeedThreshold) {
    struct Case {
        float kmh;
        bool rearBrake;
        float sideStiffness;
        bool expectRear;
    };
    // A rear mark needs speed plus either the brake or low sideways stiffness: 0.8 counts as
    // sliding and 0.9 does not. The last two rows have the brake on but stay at 0.25 m/s or less.
    const Case cases[] = {{18, true, 2, true},
                          {18, false, 0.8f, true},
                          {18, false, 0.9f, false},
                          {0.9f, true, 2, false},
                          {0.5f, true, 0.5f, false}};
    for (const Case& c : cases) {
        // Only the counter is reset. The same action, with its last mark position, carries on
        // through all rows.
        rear = 0;
        attribute->rearBrake = c.rearBrake;
        wheels->rearWheelCollider->sidewaysFriction.stiffness = c.sideStiffness;
        // At 18 km/h six steps roll 0.6 m, room enough for a new mark even just after the previous
        // row's last one.
        Roll(c.kmh, 6);
        EXPECT_EQ(rear > 0, c.expectRear) << c.kmh << " km/h, brake " << c.rearBrake;
    }
    EXPECT_EQ(front, 0);
}

// The first mark of a ride is skipped when the contact lies within density of the origin.
TEST_F(SkidTest, NoFirstMarkNextToTheOrigin) {
    // The last position starts at the zero vector and the distance is measured from there. Three
    // steps cover only 0.3 m, so the contact stays within the 5 m and the stored position remains
    // zero.
    skid->density = 5.0f;
    attribute->frontBrake = true;
    Roll(18, 3);
    EXPECT_EQ(front, 0);
    EXPECT_EQ(skid->FrontWheelLastSkidMarkPosition(), Vector3(0.0f));
}

}  // namespace
}  // namespace ck::bicycle::test
