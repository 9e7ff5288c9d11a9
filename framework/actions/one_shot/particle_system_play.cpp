/*
 * Registers the particle action, whose inline Action() makes the play call, with the system it
 * starts.
 */
#include "framework/actions/one_shot/particle_system_play.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::framework {

CK_REGISTER_TYPE(ParticleSystemPlay, "Brovik.Core.Actions.OneShot.ParticleSystemPlay") {
    type.Base<BaseAction<>>().Field("particleSystem", &ParticleSystemPlay::particleSystem);
}

}  // namespace ck::framework
