/*
 * Turns gameplay and ad outcomes into analytics events. Each Action clears the parameter map
 * shared through TelemetrySystem, fills it with its own keys and then reports it under an event
 * name, so nothing else may touch the map between the clear and the report. Keys, enum values and
 * event names get their spelling from WireName. Only the tutorial step forces a send; the others
 * leave that to a later one.
 */
#include "monetization/analytics/event_actions.hpp"

#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "monetization/analytics/telemetry_system.hpp"

namespace ck::monetization::analytics {

namespace {
// Makes an owned string of an enum's wire name, the form in which enum values are added to the
// map.
std::string Wire(auto value) {
    return std::string(WireName(value));
}

// Shared by both ad actions, so their log lines read alike; the context object is the action that
// ran.
void LogAdEvent(std::string_view eventName, AdResult result, const Object* context) {
    Log::Info(fmt::format("ZenthaAnalytics Event:{} Result:{}", eventName, WireName(result)),
              context);
}
}  // namespace

void Tutorial::Action() {
    auto& parameters = TelemetrySystem::eventParameters;
    // The map may still hold the preceding event's keys; without the clear, a skin_type from an
    // unlock would travel with this tutorial step.
    parameters.Clear();
    parameters.Add(WireName(TutorialParams::step_name), stepName);
    TelemetrySystem::ReportEvent(WireName(EventNames::tutorial));
    // Sends right after the report, so the step does not wait in the buffer for some later event's
    // send.
    TelemetrySystem::SendBufferedEvents();
    if (debugLog)
        Log::Info("ZenthaAnalytics Tutorial Event", this);
}

void SkinUnlock::Action() {
    auto& parameters = TelemetrySystem::eventParameters;
    parameters.Clear();
    parameters.Add(WireName(SkinParams::skin_type), Wire(skinType));
    parameters.Add(WireName(SkinParams::skin_name), skinName);
    parameters.Add(WireName(SkinParams::skin_rarity), Wire(skinRarity));
    parameters.Add(WireName(SkinParams::unlock_type), Wire(skinUnlockType));
    TelemetrySystem::ReportEvent(WireName(EventNames::skin_unlock));
    if (debugLog)
        Log::Info("ZenthaAnalytics Skin Unlock Event: " + skinName, this);
}

void VideoAds::Action() {
    // adsData has to be assigned, since the type, the placement and the log switch all come from
    // it rather than from the action.
    const VideoAdsAttribute& data = *adsData;
    auto& parameters = TelemetrySystem::eventParameters;
    parameters.Clear();
    parameters.Add(WireName(AdParams::ad_type), Wire(data.adType));
    parameters.Add(WireName(AdParams::placement), Wire(data.adPlacement));
    parameters.Add(WireName(AdParams::result), Wire(adResult));
    parameters.Add(WireName(AdParams::connection), TelemetrySystem::InternetStatus());
    if (reportEventToTelemetry)
        TelemetrySystem::ReportEvent(WireName(eventName));
    if (data.debugLog)
        LogAdEvent(WireName(eventName), adResult, this);
}

void BannerAds::Action() {
    const BannerAdsAttribute& data = *adsData;
    auto& parameters = TelemetrySystem::eventParameters;
    parameters.Clear();
    parameters.Add(WireName(AdParams::ad_type), Wire(data.adType));
    parameters.Add(WireName(AdParams::result), Wire(adResult));
    parameters.Add(WireName(AdParams::placement), Wire(data.bannerPlacement));
    parameters.Add(WireName(AdParams::connection), TelemetrySystem::InternetStatus());
    // When the switch is off, the filled map simply stays as it is until the next action clears
    // it.
    if (reportEventToTelemetry)
        TelemetrySystem::ReportEvent(WireName(eventName));
    if (data.debugLog)
        LogAdEvent(WireName(eventName), adResult, this);
}

CK_REGISTER_TYPE(Tutorial, "Brovik.ZenthaAnalytics.Actions.Tutorial") {
    type.Base<framework::BaseAction<>>()
        .Field("stepName", &Tutorial::stepName)
        .Field("debugLog", &Tutorial::debugLog);
}

CK_REGISTER_TYPE(SkinUnlock, "Brovik.ZenthaAnalytics.Actions.SkinUnlock") {
    type.Base<framework::BaseAction<>>()
        .Field("skinType", &SkinUnlock::skinType)
        .Field("skinName", &SkinUnlock::skinName)
        .Field("skinRarity", &SkinUnlock::skinRarity)
        .Field("skinUnlockType", &SkinUnlock::skinUnlockType)
        .Field("debugLog", &SkinUnlock::debugLog);
}

CK_REGISTER_TYPE(VideoAds, "Brovik.ZenthaAnalytics.Actions.VideoAds") {
    type.Base<framework::BaseAction<>>()
        .Field("adsData", &VideoAds::adsData)
        .Field("eventName", &VideoAds::eventName)
        .Field("adResult", &VideoAds::adResult)
        .Field("reportEventToTelemetry", &VideoAds::reportEventToTelemetry)
        .Operation("SetReportEventToTelemetryEnabled", &VideoAds::SetReportEventToTelemetryEnabled);
}

CK_REGISTER_TYPE(BannerAds, "Brovik.ZenthaAnalytics.Actions.BannerAds") {
    type.Base<framework::BaseAction<>>()
        .Field("adsData", &BannerAds::adsData)
        .Field("eventName", &BannerAds::eventName)
        .Field("adResult", &BannerAds::adResult)
        .Field("reportEventToTelemetry", &BannerAds::reportEventToTelemetry)
        .Operation("SetReportEventToTelemetryEnabled",
                   &BannerAds::SetReportEventToTelemetryEnabled);
}

}  // namespace ck::monetization::analytics
