#pragma once
// Re-announces the animator's inverse-kinematics pass: once per layer that asks for it,
// every frame, with the layer's index. Requires an Animator on the same entity.
#include "engine/anim/animator_ik_listener.hpp"
#include "framework/bases/base_handler.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

class AnimatorIKHandler : public BaseHandler, public AnimatorIKListener {
  public:
    WiredEventInt onHandle;
    void OnAnimatorIK(int layerIndex) override { onHandle.Invoke(layerIndex); }
};

}  // namespace ck::framework
