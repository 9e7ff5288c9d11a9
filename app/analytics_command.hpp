#pragma once
// `casualkit analytics`: what the analytics outbox and sent log of a data folder hold, as a
// summary a developer reads at a glance, and as one self-contained HTML page of charts.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ck::app {

struct AnalyticsSummary {
    std::filesystem::path folder;
    std::int64_t sent = 0;                     // events in the sent log
    std::int64_t waiting = 0;                  // events in the outbox, not sent yet
    std::int64_t sessions = 0;                 // runs of the game that reported
    std::int64_t firstWall = 0, lastWall = 0;  // ms since 1970, 0 without events
    std::map<std::string, std::int64_t> perName;
    std::int64_t levelsStarted = 0;
    std::map<std::string, std::int64_t> finishedByResult;  // win, lose, leave, ...
    std::vector<std::int32_t> levelTimes;                  // seconds of each level_finish
    double medianLevelTime = 0;                            // seconds; 0 without finished levels
    std::int64_t adsAvailable = 0, adsStarted = 0, adsWatched = 0;
    std::map<std::string, std::int64_t> watchedByResult;  // video_ads_watch by its result

    std::int64_t Total() const { return sent + waiting; }
};

// Reads both files of `folder` (a missing file holds no events). Each event counts once even
// if a killed program left it in both.
AnalyticsSummary SummarizeAnalytics(const std::filesystem::path& folder);
std::string FormatAnalyticsText(const AnalyticsSummary& summary);
// One page, inline SVG, no scripts and nothing fetched from the network.
std::string FormatAnalyticsHtml(const AnalyticsSummary& summary);

struct AnalyticsOptions {
    std::string dataDir;  // empty: the data folder of the settings (DataFolder)
    std::string html;     // also write the page here
};
int RunAnalytics(const AnalyticsOptions& options);

}  // namespace ck::app
