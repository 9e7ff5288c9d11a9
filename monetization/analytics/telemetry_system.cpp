/*
 * Routes events from the shared parameter map to an analytics reporter and measures level time.
 * Init pins the SDK's current reporter; reports and sends go through Reporter(), which turns to
 * the SDK while none is pinned. The map has to be filled before ReportEvent, which passes it on as
 * it stands and does not clear it.
 */
#include "monetization/analytics/telemetry_system.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/sdk/analytics_sdk.hpp"
#include "engine/sdk/reachability.hpp"

namespace ck::monetization::analytics {

namespace {
std::shared_ptr<sdk::AnalyticsReporter>& Held() {
    // Built on first use, so it does not depend on initialisation order; the returned reference
    // lets Init and ResetState replace it.
    static std::shared_ptr<sdk::AnalyticsReporter> reporter;
    return reporter;
}
}  // namespace

sdk::AnalyticsParameters TelemetrySystem::eventParameters;
float TelemetrySystem::timeStartLevel = 0.0f;

void TelemetrySystem::Init() {
    std::shared_ptr<sdk::AnalyticsReporter> current = sdk::AnalyticsSdk::Instance();
    if (!Held() || Held() != current)
        Held() = std::move(current);
    Log::Info("Telemetry init", this);
    Log::Info(fmt::format("Internet Status: {}", InternetStatus() ? "True" : "False"), this);
}

std::shared_ptr<sdk::AnalyticsReporter> TelemetrySystem::Reporter() {
    if (Held())
        return Held();
    return sdk::AnalyticsSdk::Instance();
}

bool TelemetrySystem::HasReporter() {
    // Looks at the held reporter only, so it is false before Init even though Reporter() then
    // turns to the SDK.
    return static_cast<bool>(Held());
}

void TelemetrySystem::ReportEvent(std::string_view eventName) {
    Reporter()->ReportEvent(eventName, eventParameters);
}

void TelemetrySystem::SendBufferedEvents() {
    Reporter()->SendBufferedEvents();
}

void TelemetrySystem::ResetLevelTime() {
    timeStartLevel = static_cast<float>(Time::UnscaledTimeSinceStart());
}

int TelemetrySystem::GetLevelTime() {
    // A start at 10.5 and a present time of 13.2 give 2.7, reported as 2.
    return static_cast<int>(static_cast<float>(Time::UnscaledTimeSinceStart()) - timeStartLevel);
}

bool TelemetrySystem::InternetStatus() {
    return sdk::Reachability::IsReachable();
}

void TelemetrySystem::ResetState() {
    Held().reset();
    eventParameters.Clear();
    timeStartLevel = 0.0f;
}

CK_REGISTER_TYPE(TelemetrySystem, "Brovik.ZenthaAnalytics.TelemetrySystem") {
    type.Base<framework::BaseSystem>();
}

}  // namespace ck::monetization::analytics
