/*
 * Drives an animator through its parameters, layers, states, IK goals and bones over simulated
 * frames. The tests create it on an inactive entity, fill in its fields and then activate the
 * entity. From there Frames advances state time, takes transitions and runs the IK pass, in which
 * IKRecorder sets goals that the tests read back from the animator or from a bone's transform.
 * Mistakes such as an unknown parameter or state only log a warning, while a layer index or goal
 * out of range throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_ik_listener.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

class AnimatorTest : public EngineTest {
  protected:
    // An inactive entity with an animator, to fill in before it wakes.
    Animator* NewAnimator(Entity*& entity) {
        entity = Make("rider");
        // Has to come before AddComponent: on an active entity the animator would wake before the
        // test has filled in its fields.
        entity->SetActive(false);
        return entity->AddComponent<Animator>();
    }
};

using P = AnimatorControllerParameterType;

TEST_F(AnimatorTest, ParametersByNameAndById) {
    Entity* e;
    Animator* a = NewAnimator(e);
    // After name and type come the float, integer and bool defaults, of which the one matching the
    // type is used: "gear" is an Int and starts at 3.
    a->parameters = {{"lean", P::Float, 0.25f, 0, false},
                     {"gear", P::Int, 0, 3, false},
                     {"grounded", P::Bool, 0, 0, true},
                     {"jump", P::Trigger, 0, 0, false}};
    e->SetActive(true);

    EXPECT_FLOAT_EQ(a->GetFloat("lean"), 0.25f) << "defaults apply";
    EXPECT_EQ(a->GetInteger("gear"), 3);
    EXPECT_TRUE(a->GetBool("grounded"));
    EXPECT_FALSE(a->GetBool("jump"));

    const int lean = Animator::StringToHash("lean");
    // The name is put together at run time, so equal ids must come from equal characters and not
    // from a shared literal.
    EXPECT_EQ(lean, Animator::StringToHash(std::string("le") + "an"));
    EXPECT_NE(lean, Animator::StringToHash("Lean"));
    a->SetFloat(lean, -0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat("lean"), -0.5f);
    a->SetInteger("gear", 1);
    EXPECT_EQ(a->GetInteger(Animator::StringToHash("gear")), 1);
    a->SetBool(Animator::StringToHash("grounded"), false);
    EXPECT_FALSE(a->GetBool("grounded"));
    a->SetTrigger("jump");
    // A trigger reads as a bool that is true while it is set.
    EXPECT_TRUE(a->GetBool("jump"));
    a->ResetTrigger(Animator::StringToHash("jump"));
    EXPECT_FALSE(a->GetBool("jump"));
    EXPECT_EQ(a->ParameterCount(), 4);
    // An unknown name or a wrong type would have left a warning here.
    EXPECT_TRUE(log.Records().empty());
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
    Entity* e;
    Animator* a = NewAnimator(e);
    a->parameters = {{"lean", P::Float, 0.0f, 0, false}};
    e->SetActive(true);
    // Two different mistakes: "Lean" differs in case and so does not exist, while "lean" exists
    // but is a Float and refuses SetBool.
    a->SetFloat("Lean", 1.0f);
    a->SetBool("lean", true);
    EXPECT_FLOAT_EQ(a->GetFloat("lean"), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Parameter 'Lean' does not exist."));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "SetBool: parameter 'lean' is a Float, not a Bool."));
}

TEST_F(AnimatorTest, LayerWeightsClampAndTheBaseLayerStaysFull) {
    Entity* e;
    Animator* a = NewAnimator(e);
    // The base layer is given weight 0 here and still reads 1 after activation, so its stored
    // weight has no effect.
    a->layers = {{"Base", 0.0f, false, {}, ""},
                 {"Reverse", 0.0f, false, {}, ""},
                 {"LegsOff", 0.3f, false, {}, ""}};
    e->SetActive(true);
    ASSERT_EQ(a->LayerCount(), 3);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(2), 0.3f);
    a->SetLayerWeight(1, 1.0f);
    // A weight out of range is clamped, 7 to 1, and a weight for layer 0 is ignored; neither
    // throws.
    a->SetLayerWeight(2, 7.0f);
    a->SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(2), 1.0f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1.0f);
    EXPECT_EQ(a->GetLayerIndex("LegsOff"), 2);
    // Indices are not clamped as weights are: with three layers, 3 is one past the end and throws.
    EXPECT_THROW(a->SetLayerWeight(3, 1.0f), IndexOutOfRangeError);
    EXPECT_THROW(a->GetLayerWeight(-1), IndexOutOfRangeError);
}

TEST_F(AnimatorTest, StatesPlayAndTriggersTakeTransitions) {
    Entity* e;
    Animator* a = NewAnimator(e);
    a->parameters = {{"crash", P::Trigger, 0, 0, false}};
    a->layers = {{"Base", 1.0f, false, {"Ride", "Fall", "Idle"}, ""}};
    // The fields are layer, source state, target state and the trigger that starts the transition.
    a->transitions = {{0, "Ride", "Fall", "crash"}};
    a->speed = 2.0f;
    e->SetActive(true);
    EXPECT_EQ(a->GetCurrentStateName(0), "Ride") << "the first state by default";
    Frames(3, 0.1f);
    // Three frames of 0.1 s at speed 2 give 3 × 0.1 × 2 = 0.6.
    EXPECT_NEAR(a->GetCurrentStateTime(0), 0.6f, 1e-5f) << "state time runs at speed";

    a->Play("Idle");
    a->SetTrigger("crash");
    Frames(1, 0.1f);
    EXPECT_TRUE(a->IsInState(0, "Idle")) << "the transition starts from Ride only";
    EXPECT_TRUE(a->GetBool("crash")) << "an unused trigger stays set";
    // The trigger set during Idle is still waiting, so one frame in Ride is enough to reach Fall
    // without setting it again.
    a->Play("Ride");
    Frames(1, 0.1f);
    EXPECT_TRUE(a->IsInState(0, "Fall"));
    EXPECT_FALSE(a->GetBool("crash")) << "taking the transition consumes the trigger";
    // The frame that takes the transition does not advance the new state, whose time would
    // otherwise read 0.2.
    EXPECT_NEAR(a->GetCurrentStateTime(0), 0.0f, 1e-6f);

    a->Play("Swim");
    EXPECT_TRUE(a->IsInState(0, "Fall"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator.Play: state 'Swim' could not be found"));
}

// Records the layers its IK pass was called for, and sets a goal while called.
class IKRecorder : public Component, public AnimatorIKListener {
  public:
    // Grows by one entry per call and is not cleared between frames, so it shows both the order of
    // layers and the number of passes.
    std::vector<int> layers;
    Vector3 target{1, 2, 3};
    void OnAnimatorIK(int layerIndex) override {
        layers.push_back(layerIndex);
        auto* a = GetComponent<Animator>();
        EXPECT_TRUE(a->IsInIKPass());
        a->SetIKPosition(AvatarIKGoal::RightHand, target);
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        // A quarter turn at weight 0.5, which the bone test below expects to see as 45 degrees.
        a->SetIKRotation(AvatarIKGoal::RightHand, AngleAxis(90, {0, 1, 0}));
        a->SetIKRotationWeight(AvatarIKGoal::RightHand, 0.5f);
        a->SetLookAtPosition({0, 0, 10});
        a->SetLookAtWeight(0.4f);
    }
};

// Does not implement the listener interface, so the pass has to step over it on the same entity.
class NotAListener : public Component {};

TEST_F(AnimatorTest, TheIKPassRunsOncePerLayerThatAsksWithItsIndex) {
    Entity* e;
    Animator* a = NewAnimator(e);
    // Layers 0 and 2 ask for the pass and layer 1 does not. Layer 2 has weight 0, so a layer's
    // weight does not decide whether its pass runs.
    a->layers = {{"Base", 1.0f, true, {}, ""},
                 {"Reverse", 0.0f, false, {}, ""},
                 {"LegsOff", 0.0f, true, {}, ""}};
    e->AddComponent<NotAListener>();
    auto* first = e->AddComponent<IKRecorder>();
    auto* second = e->AddComponent<IKRecorder>();
    auto* elsewhere = Make("other")->AddComponent<IKRecorder>();
    e->SetActive(true);

    Frames(2);
    // Two frames over layers 0 and 2 give 0, 2, 0, 2. The listener gets the layer's own index, not
    // a running count, which would give 0, 1.
    EXPECT_EQ(first->layers, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_EQ(second->layers, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_TRUE(elsewhere->layers.empty()) << "only the animator's own entity is called";

    second->SetEnabled(false);
    // With layer 2 switched off as well, the next frame adds just one 0 to the first recorder and
    // nothing to the second.
    a->SetLayerIKPass(2, false);
    Frames(1);
    EXPECT_EQ(first->layers, (std::vector<int>{0, 2, 0, 2, 0}));
    EXPECT_EQ(second->layers.size(), 4u) << "disabled listeners are skipped";

    a->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(first->layers.size(), 5u) << "a disabled animator runs no pass";
}

TEST_F(AnimatorTest, GoalsSetInThePassReadBackAndWeightsResetEachFrame) {
    Entity* e;
    Animator* a = NewAnimator(e);
    a->layers = {{"Base", 1.0f, true, {}, ""}};
    auto* ik = e->AddComponent<IKRecorder>();
    e->SetActive(true);
    Frames(1);
    EXPECT_EQ(a->GetIKPosition(AvatarIKGoal::RightHand), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
    EXPECT_FLOAT_EQ(a->GetIKRotationWeight(AvatarIKGoal::RightHand), 0.5f);
    // The recorder sets goals for the right hand alone, so other goals keep weight 0.
    EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0.0f);
    EXPECT_EQ(a->GetLookAtPosition(), Vector3(0, 0, 10));
    EXPECT_FLOAT_EQ(a->GetLookAtWeight(), 0.4f);
    EXPECT_FALSE(a->IsInIKPass());

    // The layer still asks for its pass, but nobody sets goals in it, so the weights drop to 0 and
    // do not keep the 1 and 0.4 of the frame before.
    ik->SetEnabled(false);
    Frames(1);
    EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f)
        << "goals are set anew in every pass";
    EXPECT_FLOAT_EQ(a->GetLookAtWeight(), 0.0f);
    EXPECT_THROW(a->SetIKPositionWeight(static_cast<AvatarIKGoal>(9), 1.0f),
                 ArgumentOutOfRangeError);
}

TEST_F(AnimatorTest, MappedBonesMoveToTheirGoalsFromTheirRestPose) {
    Entity* e;
    Animator* a = NewAnimator(e);
    Entity* arm = Make("Arm", &e->GetTransform());
    Entity* hand = Make("Hand", &arm->GetTransform());
    hand->GetTransform().SetLocalPosition({0.5f, 0, 0});
    a->layers = {{"Base", 1.0f, true, {}, ""}};
    // The path starts below the animator's own entity and names one child per step.
    a->bones = {{HumanBodyBones::RightHand, "Arm/Hand"}};
    auto* ik = e->AddComponent<IKRecorder>();
    e->SetActive(true);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::RightHand), &hand->GetTransform());
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftHand), nullptr);

    // Several frames are needed to tell the two ways of blending apart. Half of a 90 degree turn
    // from rest is 45 each time; starting from the previous pose it would creep on to 67.5 and
    // then 78.75.
    Frames(3);
    EXPECT_EQ(hand->GetTransform().Position(), Vector3(1, 2, 3)) << "weight 1 pins the hand";
    float angle = Angle(hand->GetTransform().Rotation(), AngleAxis(45, {0, 1, 0}));
    EXPECT_LT(angle, 0.01f) << "rotation weight 0.5 turns half way, every frame from rest";

    ik->SetEnabled(false);
    Frames(1);
    // The bone returns to its authored offset from the arm and does not stay at the last goal.
    EXPECT_EQ(hand->GetTransform().LocalPosition(), Vector3(0.5f, 0, 0))
        << "without goals the bone is back at rest";
}

TEST_F(AnimatorTest, TheAnimatorIsRegisteredWithItsFields) {
    const TypeInfo* type = TypeRegistry::Instance().Find("Engine.Animator");
    ASSERT_NE(type, nullptr);
    std::vector<std::string> fields;
    for (const FieldInfo* f : type->AllFields())
        fields.push_back(f->name);
    // Order counts as well, so adding, renaming or moving a registered field means changing this
    // list.
    EXPECT_EQ(fields, (std::vector<std::string>{"parameters", "layers", "transitions", "bones",
                                                "speed", "applyIK"}));
    EXPECT_NE(type->FindOperation("SetTrigger"), nullptr);
    Entity* e;
    Animator* a = NewAnimator(e);
    a->parameters = {{"go", P::Trigger, 0, 0, false}};
    e->SetActive(true);
    type->Invoke(*a, "Rebind");
    const OperationInfo* op = type->FindOperation("SetTrigger");
    std::string name = "go";
    // The argument is passed by address, so it needs a named variable, and FromObject turns the
    // component into the pointer that invoke expects.
    op->invoke(type->FromObject(a), &name);
    EXPECT_TRUE(a->GetBool("go"));
}

}  // namespace
}  // namespace ck::test
