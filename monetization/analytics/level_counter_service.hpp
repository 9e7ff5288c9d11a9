#pragma once
// The number of level starts so far, kept in the preference store under
// "analytics_level_counter" (0 when absent). It survives restarts; the ad pacing reads it.
#include <cstdint>
#include <string_view>

#include "framework/bases/base_service.hpp"

namespace ck::monetization::analytics {

class LevelCounterService : public framework::BaseService {
  public:
    static constexpr std::string_view AnalyticsLevelCounter = "analytics_level_counter";

    static std::int32_t Get();
    static void Set(std::int32_t currentLevelCount);
    // Stores the counter + 1 and returns it.
    static std::int32_t Increase();
};

}  // namespace ck::monetization::analytics
