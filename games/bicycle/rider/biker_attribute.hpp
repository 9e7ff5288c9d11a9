#pragma once
// The rider: its animator, IK targets and weights, and the current lean and pedalling
// values. During each IK pass of its animator (on the same entity) it fires onAnimatorIK
// with the layer's index.
#include "engine/anim/animator.hpp"
#include "engine/anim/animator_ik_listener.hpp"
#include "engine/core/transform.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::bicycle {

class BikerAttribute : public framework::BaseAttribute, public AnimatorIKListener {
  public:
    Ref<Animator> animator;
    Ref<Transform> lookPoint;
    Ref<Transform> IKLeftHandTarget;
    Ref<Transform> IKRightHandTarget;
    Ref<Transform> IKLeftLegTarget;
    Ref<Transform> IKRightLegTarget;
    int IKLeftHandWeight = 1;
    int IKRightHandWeight = 1;
    int IKLeftLegWeight = 1;
    float IKRightLegWeight = 1.0f;
    float bikerLeanAngle = 0.0f;
    float bikerMoveAlong = 0.0f;
    framework::WiredEventInt onAnimatorIK;

    Transform& GetTransform() const { return *_transform; }

    void Awake() override { _transform = Ref<Transform>(&Component::GetTransform()); }
    void OnAnimatorIK(int layerIndex) override { onAnimatorIK.Invoke(layerIndex); }

  private:
    Ref<Transform> _transform;
};

}  // namespace ck::bicycle
