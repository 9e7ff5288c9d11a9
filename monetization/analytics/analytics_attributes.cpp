/*
 * Registers the level, video ad and banner ad attributes with their fields, so that they can be
 * reached by name. The enumerated fields use types that analytics_types.cpp registers, and the
 * default values come from the class definitions.
 */
#include "monetization/analytics/analytics_attributes.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::monetization::analytics {

CK_REGISTER_TYPE(LevelAttribute, "Brovik.ZenthaAnalytics.Attributes.LevelAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("levelNumber", &LevelAttribute::levelNumber)
        .Field("levelName", &LevelAttribute::levelName)
        .Field("levelDifficult", &LevelAttribute::levelDifficult)
        .Field("levelType", &LevelAttribute::levelType)
        .Field("levelLoop", &LevelAttribute::levelLoop)
        .Field("levelRandom", &LevelAttribute::levelRandom);
}

// Differs from the banner attribute in its placement: adPlacement and bannerPlacement have
// different enumeration types, so the two fields are not interchangeable.
CK_REGISTER_TYPE(VideoAdsAttribute, "Brovik.ZenthaAnalytics.Attributes.VideoAdsAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("adType", &VideoAdsAttribute::adType)
        .Field("adPlacement", &VideoAdsAttribute::adPlacement)
        .Field("debugLog", &VideoAdsAttribute::debugLog);
}

CK_REGISTER_TYPE(BannerAdsAttribute, "Brovik.ZenthaAnalytics.Attributes.BannerAdsAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("adType", &BannerAdsAttribute::adType)
        .Field("bannerPlacement", &BannerAdsAttribute::bannerPlacement)
        .Field("debugLog", &BannerAdsAttribute::debugLog);
}

}  // namespace ck::monetization::analytics
