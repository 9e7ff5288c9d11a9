/*
 * Poses a humanoid rider procedurally from the animator's parameters and layer weights. Each frame
 * the pose step builds a seated and a reversing pose, blends them, mixes in a lowered left leg and
 * writes the result as local bone rotations. The IK callback comes afterwards and relies on the
 * leg weight stored by that pose step. Two running phases carry the pedalling and stepping cycles
 * from frame to frame.
 */
#include "engine/anim/rider_rig.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"

namespace ck {

namespace {

constexpr float kTwoPi = 6.28318530718f;

struct Pose {
    Quaternion hips, spine, head, lArm, lForearm, rArm, rForearm, lThigh, lShin, rThigh, rShin;
};

// Clamping keeps a weight outside 0..1 from turning a joint past either pose.
Quaternion Mix(const Quaternion& a, const Quaternion& b, float t) {
    return Slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace

void RiderRig::Awake() {
    BuildHumanoid(GetTransform(), height, drawLimbs, look);
    // A mapping that was authored on the animator is kept; only an empty one is filled in.
    if (auto* animator = GetComponent<Animator>(); animator && animator->bones.empty())
        animator->bones = HumanoidBoneMappings();
}

void RiderRig::OnAnimatorPose(Animator& animator, float dt) {
    // Asking first avoids the warning that reading an unknown parameter logs, so a controller
    // without it simply poses with 0.
    const float lean = animator.HasParameter("lean") ? animator.GetFloat("lean") : 0.0f;
    const float along = animator.HasParameter("moveAlong") ? animator.GetFloat("moveAlong") : 0.0f;
    const float back =
        animator.HasParameter("reverseSpeed") ? animator.GetFloat("reverseSpeed") : 0.0f;
    // The counts are checked because a bad layer index raises an error. Layer 1 weighs the
    // reversing pose and layer 2 the lowered leg.
    const int layers = animator.LayerCount();
    const float reverseWeight = layers > 1 ? animator.GetLayerWeight(1) : 0.0f;
    legsOff_ = layers > 2 ? animator.GetLayerWeight(2) : 0.0f;
    // The phase advances by `along` * `pedalRate` turns a second and wraps at a full turn, so it
    // stays small and keeps its precision. fmod keeps the sign, so a negative value pedals
    // backward.
    phase_ = std::fmod(phase_ + dt * along * pedalRate * kTwoPi, kTwoPi);
    walk_ = std::fmod(walk_ + dt * back * 1.2f * kTwoPi, kTwoPi);

    // Seated, pedalling: thighs forward, shins back, arms reaching for the bar.
    const float pedal = std::sin(phase_) * 25.0f;
    // The head undoes 80% of the spine's bend, so a bend of 30 leaves it 6 degrees forward. The
    // legs get `pedal` with opposite signs, half a cycle apart. Within a leg the swing cancels: at
    // 25 the left thigh is at -50 and the shin at 55, at -25 they are at -100 and 105, and both
    // sum to 5, so the shin keeps nearly the same pitch.
    Pose seat{Euler(0, 0, -lean * leanAngle),
              Euler(forwardBend, 0, 0),
              Euler(-forwardBend * 0.8f, 0, 0),
              Euler(-55, 0, -5),
              Euler(-25, 0, 0),
              Euler(-55, 0, 5),
              Euler(-25, 0, 0),
              Euler(-75 + pedal, 0, -4),
              Euler(80 - pedal, 0, 0),
              Euler(-75 - pedal, 0, 4),
              Euler(80 + pedal, 0, 0)};
    // Reverse: upright, stepping backward.
    const float step = std::sin(walk_) * 20.0f;
    Pose reverse{Euler(0, 0, 0),          Euler(5, 0, 0),           Euler(-5, 0, 0),
                 Euler(-45, 0, -5),       Euler(-30, 0, 0),         Euler(-45, 0, 5),
                 Euler(-30, 0, 0),        Euler(-35 + step, 0, -6), Euler(30, 0, 0),
                 Euler(-35 - step, 0, 6), Euler(30, 0, 0)};
    Pose p = seat;
    // Pairs each joint of the result with its reversing counterpart. Only the first entry spells
    // out std::pair, which fixes the element type for the braced ones.
    for (auto [to, from] : {std::pair{&p.hips, &reverse.hips},
                            {&p.spine, &reverse.spine},
                            {&p.head, &reverse.head},
                            {&p.lArm, &reverse.lArm},
                            {&p.lForearm, &reverse.lForearm},
                            {&p.rArm, &reverse.rArm},
                            {&p.rForearm, &reverse.rForearm},
                            {&p.lThigh, &reverse.lThigh},
                            {&p.lShin, &reverse.lShin},
                            {&p.rThigh, &reverse.rThigh},
                            {&p.rShin, &reverse.rShin}})
        *to = Mix(*to, *from, reverseWeight);
    // Feet off: the left leg straightens down and out toward the ground.
    p.lThigh = Mix(p.lThigh, Euler(-20, 0, -18), legsOff_);
    // Mixed in after the reversing blend, so at full weight the left leg holds this pose whatever
    // the pedals or steps are doing.
    p.lShin = Mix(p.lShin, Euler(12, 0, 0), legsOff_);

    // Unmapped bones are skipped. Chest, neck, hands and feet are written too, although their
    // rotation is constant, so that a turn left by the previous frame's IK does not carry over.
    auto set = [&](HumanBodyBones bone, const Quaternion& q) {
        if (Transform* t = animator.GetBoneTransform(bone))
            t->SetLocalRotation(q);
    };
    using B = HumanBodyBones;
    set(B::Hips, p.hips);
    set(B::Spine, p.spine);
    set(B::Chest, Quaternion(1, 0, 0, 0));
    set(B::Neck, Quaternion(1, 0, 0, 0));
    set(B::Head, p.head);
    set(B::LeftUpperArm, p.lArm);
    set(B::LeftLowerArm, p.lForearm);
    set(B::LeftHand, Quaternion(1, 0, 0, 0));
    set(B::RightUpperArm, p.rArm);
    set(B::RightLowerArm, p.rForearm);
    set(B::RightHand, Quaternion(1, 0, 0, 0));
    set(B::LeftUpperLeg, p.lThigh);
    set(B::LeftLowerLeg, p.lShin);
    set(B::LeftFoot, Euler(0, 0, 0));
    set(B::RightUpperLeg, p.rThigh);
    set(B::RightLowerLeg, p.rShin);
    set(B::RightFoot, Euler(0, 0, 0));
}

// Fades the left foot's goal as the leg comes down, so IK does not pull it back: with legsOff_ at
// 0.25 a weight of 1 becomes 0.75, and at 1 it becomes 0. It scales the weight set so far in the
// pass, so a listener that sets the weight after this one overrides the fade.
void RiderRig::OnAnimatorIK(int) {
    if (legsOff_ <= 0.0f)
        return;
    auto* animator = GetComponent<Animator>();
    if (!animator)
        return;
    float w = animator->GetIKPositionWeight(AvatarIKGoal::LeftFoot);
    animator->SetIKPositionWeight(AvatarIKGoal::LeftFoot, w * (1.0f - legsOff_));
    float r = animator->GetIKRotationWeight(AvatarIKGoal::LeftFoot);
    animator->SetIKRotationWeight(AvatarIKGoal::LeftFoot, r * (1.0f - legsOff_));
}

// The ragdoll has a field of this type as well and relies on this one registration.
CK_REGISTER_RECORD(HumanoidLook, "Engine.HumanoidLook") {
    type.Field("skin", &HumanoidLook::skin)
        .Field("shirt", &HumanoidLook::shirt)
        .Field("trousers", &HumanoidLook::trousers)
        .Field("helmet", &HumanoidLook::helmet);
}

CK_REGISTER_TYPE(RiderRig, "Engine.RiderRig") {
    type.Base<Component>()
        .Field("height", &RiderRig::height)
        .Field("drawLimbs", &RiderRig::drawLimbs)
        .Field("leanAngle", &RiderRig::leanAngle)
        .Field("pedalRate", &RiderRig::pedalRate)
        .Field("forwardBend", &RiderRig::forwardBend)
        .Field("look", &RiderRig::look);
}

}  // namespace ck
