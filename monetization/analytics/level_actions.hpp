#pragma once
// The level events. LevelStart counts the level (the persistent counter), restarts the level
// timer and reports level_start; LevelFinish reports level_finish with the result, the whole
// seconds since the start, the progress and the continues. Both send at once.
#include <cstdint>

#include "engine/core/object.hpp"
#include "engine/sdk/analytics_parameters.hpp"
#include "framework/bases/base_action.hpp"
#include "monetization/analytics/analytics_attributes.hpp"

namespace ck::monetization::analytics {

// The level parameters both events carry, in their order: level_number (when > 0),
// level_name (spaces to "_", lower case; when not empty), level_count, level_diff,
// level_type, level_loop, level_random.
void AddLevelParameters(sdk::AnalyticsParameters& parameters, const LevelAttribute& level);

class LevelStart : public framework::BaseAction<> {
  public:
    Ref<LevelAttribute> levelAttribute;
    bool debugLog = false;

  protected:
    void Action() override;
};

class LevelFinish : public framework::BaseAction<> {
  public:
    Ref<LevelAttribute> levelAttribute;
    LevelResult levelResult = LevelResult::win;
    std::int32_t levelProgress = 0;
    std::int32_t continues = 0;
    bool debugLog = false;

    void IncrementContinues() { continues += 1; }
    void ResetContinues() { continues = 0; }

  protected:
    void Action() override;
};

}  // namespace ck::monetization::analytics
