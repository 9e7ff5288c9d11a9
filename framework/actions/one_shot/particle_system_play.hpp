#pragma once
// Starts a particle system together with the particle systems of its child entities.
#include "engine/render/particle_system.hpp"
#include "framework/bases/base_action.hpp"

namespace ck::framework {

class ParticleSystemPlay : public BaseAction<> {
  public:
    Ref<ParticleSystem> particleSystem;

  protected:
    void Action() override { particleSystem->Play(true); }
};

}  // namespace ck::framework
