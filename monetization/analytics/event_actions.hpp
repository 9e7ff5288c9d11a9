#pragma once
// The other event actions: tutorial steps, skin unlocks, rewarded-video and banner outcomes.
#include <string>

#include "engine/core/object.hpp"
#include "framework/bases/base_action.hpp"
#include "monetization/analytics/analytics_attributes.hpp"
#include "monetization/analytics/analytics_types.hpp"

namespace ck::monetization::analytics {

// Reports tutorial with step_name and sends at once.
class Tutorial : public framework::BaseAction<> {
  public:
    std::string stepName = "01_StepName";
    bool debugLog = false;

  protected:
    void Action() override;
};

// Reports skin_unlock (sent with the next send).
class SkinUnlock : public framework::BaseAction<> {
  public:
    SkinType skinType = SkinType::hero;
    std::string skinName;
    SkinRarity skinRarity = SkinRarity::common;
    SkinUnlockType skinUnlockType = SkinUnlockType::random_ads;
    bool debugLog = false;

  protected:
    void Action() override;
};

// Reports a video-ad outcome: ad_type, placement, result, connection. With
// reportEventToTelemetry off it still builds the parameters and logs, but reports nothing.
class VideoAds : public framework::BaseAction<> {
  public:
    Ref<VideoAdsAttribute> adsData;
    VideoAdsEventNames eventName = VideoAdsEventNames::video_ads_available;
    AdResult adResult = AdResult::success;
    bool reportEventToTelemetry = true;

    bool ReportEventToTelemetryEnabled() const { return reportEventToTelemetry; }
    void SetReportEventToTelemetryEnabled(bool value) { reportEventToTelemetry = value; }

  protected:
    void Action() override;
};

// As VideoAds for the banner: ad_type, result, placement, connection.
class BannerAds : public framework::BaseAction<> {
  public:
    Ref<BannerAdsAttribute> adsData;
    BannerAdsEventNames eventName = BannerAdsEventNames::video_ads_watch;
    AdResult adResult = AdResult::success;
    bool reportEventToTelemetry = true;

    bool ReportEventToTelemetryEnabled() const { return reportEventToTelemetry; }
    void SetReportEventToTelemetryEnabled(bool value) { reportEventToTelemetry = value; }

  protected:
    void Action() override;
};

}  // namespace ck::monetization::analytics
