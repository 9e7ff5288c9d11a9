#pragma once
// RiderRig: a humanoid seated on a bicycle, posed every frame from its animator. It stands in
// for the rider's animation controller:
//
//   base layer   seated; "lean" (-1 .. 1) rolls the body into the turn by leanAngle degrees,
//                "moveAlong" turns the pedalling cycle (pedalRate cycles a second at 1)
//   layer 1      the reverse pose: upright, walking the bicycle back with "reverseSpeed"
//   layer 2      feet off the pedals: the left leg reaches for the ground; over the IK pass
//                it also takes that share of weight from the left foot's goal
//
// The bones (see humanoid_rig.hpp) are built when it wakes unless they exist, and mapped into
// an animator that has no bones yet. Requires an Animator on the same entity; for layer 2's
// share of the left foot, place it after the components that set IK goals.
#include "engine/anim/animator_ik_listener.hpp"
#include "engine/anim/animator_pose_source.hpp"
#include "engine/anim/humanoid_rig.hpp"
#include "engine/core/component.hpp"

namespace ck {

class RiderRig final : public Component, public AnimatorPoseSource, public AnimatorIKListener {
  public:
    float height = 1.7f;
    bool drawLimbs = true;
    float leanAngle = 20.0f;
    float pedalRate = 1.5f;
    float forwardBend = 30.0f;  // degrees the back leans over the handlebar
    HumanoidLook look;

    void Awake() override;
    void OnAnimatorPose(Animator& animator, float deltaTime) override;
    void OnAnimatorIK(int layerIndex) override;

    float PedalPhase() const { return phase_; }

  private:
    float phase_ = 0.0f;
    float walk_ = 0.0f;
    float legsOff_ = 0.0f;
};

}  // namespace ck
