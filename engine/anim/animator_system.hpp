#pragma once
// Runs the animators once per frame after late ticks (OnAnimate): advance, then the IK
// pass, in the order the animators were created.
#include <vector>

#include "engine/core/engine_module.hpp"
#include "engine/core/object.hpp"

namespace ck {

class Animator;

class AnimatorSystem : public EngineModule {
  public:
    void OnAnimate() override;
    void OnObjectDestroyed(Object& object) override;

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    std::vector<Animator*> Animators() const;

  private:
    std::vector<Ref<Animator>> animators_;  // by creation order
};

}  // namespace ck
