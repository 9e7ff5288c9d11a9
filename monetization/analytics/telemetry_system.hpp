#pragma once
// Holds the analytics reporter and the one parameter map every event action fills. All its
// state is static and shared by every scene of a run; only Init needs an instance.
//
// Event actions run before any TelemetrySystem has initialised report through the SDK's
// current reporter (Reporter()), so no event is dropped for want of a system in the scene.
#include <memory>
#include <string_view>

#include "engine/sdk/analytics_parameters.hpp"
#include "engine/sdk/analytics_reporter.hpp"
#include "framework/bases/base_system.hpp"

namespace ck::monetization::analytics {

class TelemetrySystem : public framework::BaseSystem {
  public:
    // Filled and reported by every event action within one call.
    static sdk::AnalyticsParameters eventParameters;
    // Unscaled time at which the current level started; 0 at first.
    static float timeStartLevel;

    // Takes the SDK's current reporter unless it holds that one already; logs
    // "Telemetry init" and "Internet Status: True" (or False).
    void Init() override;

    static void ReportEvent(std::string_view eventName);
    // Sends what the reporter buffered (the SDK's send-now).
    static void SendBufferedEvents();
    static void ResetLevelTime();
    // Whole unscaled seconds since the level started, truncated towards zero.
    static int GetLevelTime();
    static bool InternetStatus();

    // The reporter held since the last Init, else the SDK's current one.
    static std::shared_ptr<sdk::AnalyticsReporter> Reporter();
    static bool HasReporter();
    // Forgets the held reporter, the parameters and the level start (a fresh run: tests).
    static void ResetState();
};

}  // namespace ck::monetization::analytics
