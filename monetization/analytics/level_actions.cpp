/*
 * Reports the start and the finish of a level, both built on one shared set of level parameters. A
 * start raises the persistent counter and restarts the timer; a finish reads both back, so its
 * level_count and time belong to the latest start. Each event fills the cleared shared map,
 * reports it and sends at once.
 */
#include "monetization/analytics/level_actions.hpp"

#include <cctype>

#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "monetization/analytics/level_counter_service.hpp"
#include "monetization/analytics/telemetry_system.hpp"

namespace ck::monetization::analytics {

namespace {
std::string WireLevelName(const std::string& name) {
    // Works on a copy, so the attribute keeps its display form: "Ice Cave 2" is reported as
    // "ice_cave_2".
    std::string out = name;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a signed char may hold.
    for (char& c : out)
        c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

// Adds to whatever the map holds and does not clear it, so callers clear first and may append
// their own keys afterwards.
void AddLevelParameters(sdk::AnalyticsParameters& parameters, const LevelAttribute& level) {
    if (level.levelNumber > 0)
        parameters.Add(WireName(LevelParams::level_number), level.levelNumber);
    if (!level.levelName.empty())
        parameters.Add(WireName(LevelParams::level_name), WireLevelName(level.levelName));
    parameters.Add(WireName(LevelParams::level_count), LevelCounterService::Get());
    parameters.Add(WireName(LevelParams::level_diff), std::string(WireName(level.levelDifficult)));
    parameters.Add(WireName(LevelParams::level_type), std::string(WireName(level.levelType)));
    parameters.Add(WireName(LevelParams::level_loop), level.levelLoop);
    parameters.Add(WireName(LevelParams::level_random), level.levelRandom);
}

void LevelStart::Action() {
    const LevelAttribute& level = *levelAttribute;
    // Counted before the parameters are built, so the event includes its own start: a stored 4
    // becomes 5, and level_count is 5 here and in the matching finish.
    LevelCounterService::Increase();
    TelemetrySystem::ResetLevelTime();
    auto& parameters = TelemetrySystem::eventParameters;
    parameters.Clear();
    AddLevelParameters(parameters, level);
    TelemetrySystem::ReportEvent(WireName(LevelEventNames::level_start));
    TelemetrySystem::SendBufferedEvents();
    if (debugLog)
        Log::Info("ZenthaAnalytics Level Start Event", this);
}

void LevelFinish::Action() {
    const LevelAttribute& level = *levelAttribute;
    auto& parameters = TelemetrySystem::eventParameters;
    parameters.Clear();
    AddLevelParameters(parameters, level);
    parameters.Add(WireName(LevelParams::result), std::string(WireName(levelResult)));
    parameters.Add(WireName(LevelParams::time), TelemetrySystem::GetLevelTime());
    parameters.Add(WireName(LevelParams::progress), levelProgress);
    // Not reset by the report: the count carries over until ResetContinues runs.
    parameters.Add(WireName(LevelParams::continues), continues);
    TelemetrySystem::ReportEvent(WireName(LevelEventNames::level_finish));
    TelemetrySystem::SendBufferedEvents();
    if (debugLog)
        Log::Info("ZenthaAnalytics Level Finish Event", this);
}

CK_REGISTER_TYPE(LevelStart, "Brovik.ZenthaAnalytics.Actions.LevelStart") {
    type.Base<framework::BaseAction<>>()
        .Field("levelAttribute", &LevelStart::levelAttribute)
        .Field("debugLog", &LevelStart::debugLog);
}

CK_REGISTER_TYPE(LevelFinish, "Brovik.ZenthaAnalytics.Actions.LevelFinish") {
    type.Base<framework::BaseAction<>>()
        .Field("levelAttribute", &LevelFinish::levelAttribute)
        .Field("levelResult", &LevelFinish::levelResult)
        .Field("levelProgress", &LevelFinish::levelProgress)
        .Field("continues", &LevelFinish::continues)
        .Field("debugLog", &LevelFinish::debugLog)
        .Operation("IncrementContinues", &LevelFinish::IncrementContinues)
        .Operation("ResetContinues", &LevelFinish::ResetContinues);
}

}  // namespace ck::monetization::analytics
