// The analytics reporter: a buffered report of a level event's seven parameters, and sending
// a hundred buffered events with the durable write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/sdk/analytics_reporter.hpp"
#include "engine/sdk/settings.hpp"

namespace {

// Gives each benchmark a folder name of its own: the process id keeps two runs at the same time
// apart, and anything left under that name is deleted first, so a run never starts with old data.
// Only the path is returned; the folder itself is not created here.
std::filesystem::path Folder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() /
                  (std::string("ck_analytics_bench_") + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

// Built once before the timed loop, so the cost of making the strings stays out of the figures.
ck::sdk::AnalyticsParameters LevelParameters() {
    ck::sdk::AnalyticsParameters params;
    params.Add("level_number", 12);
    params.Add("level_name", std::string("forest_run_2"));
    params.Add("level_count", 40);
    params.Add("level_diff", std::string("normal"));
    params.Add("level_type", std::string("boss"));
    params.Add("level_loop", 1);
    params.Add("level_random", false);
    return params;
}

void BM_ReportEventSevenParameters(benchmark::State& state) {
    ck::Engine engine;
    const auto folder = Folder("report");
    {
        ck::sdk::AnalyticsReporter reporter(folder);
        const auto params = LevelParameters();
        std::size_t n = 0;
        for (auto _ : state) {
            reporter.ReportEvent("level_start", params);
            // After 4096 reports the buffer is sent with the clock stopped, so the figure covers
            // reporting alone.
            if (++n == 4096) {  // keep the buffer from growing without end
                state.PauseTiming();
                ck::sdk::SdkSettings::Set(ck::sdk::SdkSettings::kNetwork, "online");
                reporter.SendBufferedEvents();
                n = 0;
                state.ResumeTiming();
            }
        }
    }
    // The inner block has ended, so the reporter is destroyed before its folder is deleted.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReportEventSevenParameters);

void BM_SendHundredBufferedEvents(benchmark::State& state) {
    ck::Engine engine;
    ck::sdk::SdkSettings::Set(ck::sdk::SdkSettings::kNetwork, "online");
    const auto folder = Folder("send");
    {
        ck::sdk::AnalyticsReporter reporter(folder);
        const auto params = LevelParameters();
        for (auto _ : state) {
            // Filling the buffer is untimed; each iteration therefore measures one send of 100
            // events.
            state.PauseTiming();
            for (int i = 0; i < 100; ++i)
                reporter.ReportEvent("level_finish", params);
            state.ResumeTiming();
            benchmark::DoNotOptimize(reporter.SendBufferedEvents());
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SendHundredBufferedEvents)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
