/*
 * Hands the configured scale to the engine's one shared clock, so the last such action to run
 * decides it for everything.
 */
#include "framework/actions/one_shot/change_timescale.hpp"

#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::framework {

void ChangeTimescale::Action() {
    Time::SetTimeScale(timeScale);
}

CK_REGISTER_TYPE(ChangeTimescale, "Brovik.Core.Actions.OneShot.ChangeTimescale") {
    type.Base<BaseAction<>>().Field("timeScale", &ChangeTimescale::timeScale);
}

}  // namespace ck::framework
