// Soak: one simulated hour of the framework showcase with a tap on the ground every second.
// Dropped blocks and pebbles must leave again, so the scene's size and the process's memory
// settle after the first minute; no error may be logged. Labelled `soak`, outside the
// default run:  ctest --preset soak
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/math/random.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::test {
namespace {

// Resident memory of this process in bytes.
long ResidentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(ShowcaseSoak, AnHourOfTappingKeepsTheSceneAndMemoryBounded) {
    ck::testing::ScratchFolder folder;
    AssetRoot::ClearOverride();
    DataFolder::SetOverride(folder.Path());
    Log::SetConsoleEnabled(false);
    int errors = 0;
    std::string firstError;
    Connection sink = Log::AddSink([&](const LogRecord& r) {
        if (r.level == LogLevel::Error && errors++ == 0)
            firstError = r.message;
    });
    {
        Random::InitState(11);
        Engine engine;
        ASSERT_TRUE(AssetDatabase::Install(engine));
        engine.GetModule<EventSystem>();
        ASSERT_TRUE(engine.LoadSceneNow("framework_showcase"));

        constexpr double kHour = 3600.0;
        InputScript taps;
        for (double t = 0.5; t < kHour; t += 1.0) {
            InputEvent e;
            e.type = InputEventType::TouchBegin;
            e.position = {800, 400};  // the ground, on the default 1280 x 720 screen
            taps.Add(t, e);
            e.type = InputEventType::TouchEnd;
            taps.Add(t + 0.05, e);
        }
        AttachInputScript(engine, std::move(taps));

        auto runTo = [&](double seconds) {
            while (Time::UnscaledTimeSinceStart() + 1e-6 < seconds)
                engine.RunFrames(1, 1.0f / 60.0f);
        };
        runTo(60.0);
        const int entitiesAfterAMinute = engine.ActiveScene().EntityCount();
        const long memoryAfterAMinute = ResidentBytes();
        int most = entitiesAfterAMinute;
        for (double t = 120.0; t <= kHour; t += 60.0) {
            runTo(t);
            most = std::max(most, engine.ActiveScene().EntityCount());
        }
        const long memoryAtTheEnd = ResidentBytes();
        std::printf("entities: %d after a minute, at most %d, %d at the end\n",
                    entitiesAfterAMinute, most, engine.ActiveScene().EntityCount());
        std::printf("resident memory: %.1f MB after a minute, %.1f MB at the end\n",
                    memoryAfterAMinute / 1e6, memoryAtTheEnd / 1e6);

        // The taps keep coming, so the scene holds about a minute's worth at any time.
        EXPECT_LE(most, entitiesAfterAMinute * 3 / 2 + 10);
        EXPECT_LE(memoryAtTheEnd, memoryAfterAMinute + memoryAfterAMinute / 20)
            << "more than 5 % growth after the first minute";
        engine.Quit();
    }
    sink.Disconnect();
    PreferenceStore::CloseDefault();
    DataFolder::ClearOverride();
    EXPECT_EQ(errors, 0) << firstError;
}

}  // namespace
}  // namespace ck::test
