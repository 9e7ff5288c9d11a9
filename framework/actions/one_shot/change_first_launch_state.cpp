/*
 * Passes the configured flag to the player preference service each time the action runs; the
 * default of false records that the game has been launched.
 */
#include "framework/actions/one_shot/change_first_launch_state.hpp"

#include "engine/core/type_registry.hpp"
#include "framework/services/player_preference_service.hpp"

namespace ck::framework {

void ChangeFirstLaunchState::Action() {
    PlayerPreferenceService::SetFirstLaunch(firstLaunchState);
}

CK_REGISTER_TYPE(ChangeFirstLaunchState, "Brovik.Core.Actions.OneShot.ChangeFirstLaunchState") {
    type.Base<BaseAction<>>().Field("firstLaunchState", &ChangeFirstLaunchState::firstLaunchState);
}

}  // namespace ck::framework
