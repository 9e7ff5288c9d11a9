/*
 * Keeps a running count in the default preference store, with no copy held in memory here.
 * Increase builds on the other two methods, so a first call with nothing stored writes and returns
 * 1.
 */
#include "monetization/analytics/level_counter_service.hpp"

#include "engine/core/type_registry.hpp"
#include "engine/storage/preference_store.hpp"

namespace ck::monetization::analytics {

std::int32_t LevelCounterService::Get() {
    return PreferenceStore::Default().GetInt(AnalyticsLevelCounter);
}

void LevelCounterService::Set(std::int32_t currentLevelCount) {
    PreferenceStore::Default().SetInt(AnalyticsLevelCounter, currentLevelCount);
}

std::int32_t LevelCounterService::Increase() {
    const std::int32_t next = Get() + 1;
    Set(next);
    return next;
}

CK_REGISTER_TYPE(LevelCounterService, "Brovik.ZenthaAnalytics.Services.LevelCounterService") {
    type.Base<framework::BaseService>();
}

}  // namespace ck::monetization::analytics
