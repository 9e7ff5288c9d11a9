#pragma once
// What the event actions report: the level being played and the ads shown.
#include <cstdint>
#include <string>

#include "framework/bases/base_attribute.hpp"
#include "monetization/analytics/analytics_types.hpp"

namespace ck::monetization::analytics {

// The level being played. Other modules may fill it before the level events run (the road
// shooter numbers its generated levels by the level counter).
class LevelAttribute : public framework::BaseAttribute {
  public:
    std::int32_t levelNumber = 0;
    std::string levelName;
    LevelDifficult levelDifficult = LevelDifficult::normal;
    LevelType levelType = LevelType::normal;
    std::int32_t levelLoop = 1;
    bool levelRandom = false;
};

class VideoAdsAttribute : public framework::BaseAttribute {
  public:
    AdType adType = AdType::interstitial;
    AdPlacement adPlacement = AdPlacement::ad_on_replay;
    bool debugLog = false;
};

class BannerAdsAttribute : public framework::BaseAttribute {
  public:
    AdType adType = AdType::interstitial;
    BannerPlacement bannerPlacement = BannerPlacement::top;
    bool debugLog = false;
};

}  // namespace ck::monetization::analytics
