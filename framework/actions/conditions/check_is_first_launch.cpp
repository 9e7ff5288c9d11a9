/*
 * Invokes one of two events depending on the first-launch preference, which is asked afresh on
 * each run, so the branch follows its answer at that moment and not when the action was created.
 */
#include "framework/actions/conditions/check_is_first_launch.hpp"

#include "engine/core/type_registry.hpp"
#include "framework/services/player_preference_service.hpp"

namespace ck::framework {

void CheckIsFirstLaunch::Action() {
    if (PlayerPreferenceService::FirstLaunch()) {
        onFirstLaunch.Invoke();
    } else {
        onOtherLaunch.Invoke();
    }
}

CK_REGISTER_TYPE(CheckIsFirstLaunch, "Brovik.Core.Actions.Conditions.CheckIsFirstLaunch") {
    type.Base<BaseAction<>>()
        .Field("onFirstLaunch", &CheckIsFirstLaunch::onFirstLaunch)
        .Field("onOtherLaunch", &CheckIsFirstLaunch::onOtherLaunch);
}

}  // namespace ck::framework
