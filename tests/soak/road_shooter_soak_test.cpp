// Soak: one simulated hour of the road shooter's stress scene: 300 enemies walking at eight
// guns, barrel clusters blowing up in chains, every kill replaced. Bullets, broken pieces and
// effects must leave again, so the scene's size and the process's memory settle after the
// first minute; no error may be logged. Labelled `soak`, outside the default run:
//   ctest --preset soak -R RoadShooterSoak
// CASUALKIT_SOAK_SECONDS shortens the simulated time for a quick look.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/random.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::test {
namespace {

long ResidentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

double SoakSeconds() {
    if (const char* s = std::getenv("CASUALKIT_SOAK_SECONDS"))
        return std::max(120.0, std::atof(s));
    return 3600.0;
}

TEST(RoadShooterSoak, AnHourOfTheStressSceneKeepsItsSizeAndMemory) {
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
        Random::InitState(5);
        Engine engine;
        Screen::SetResolution(720, 1280);
        ASSERT_TRUE(AssetDatabase::Install(engine));
        engine.GetModule<EventSystem>();
        ASSERT_TRUE(engine.LoadSceneNow("road_shooter/road_shooter_stress"));

        // Frames of 1/30 s: the physics still steps every 0.02 s.
        auto runTo = [&](double seconds) {
            while (Time::UnscaledTimeSinceStart() + 1e-6 < seconds)
                engine.RunFrames(1, 1.0f / 30.0f);
        };
        const double total = SoakSeconds();
        runTo(60.0);
        const int entitiesAfterAMinute = engine.ActiveScene().EntityCount();
        const long memoryAfterAMinute = ResidentBytes();
        int most = entitiesAfterAMinute;
        for (double t = 120.0; t <= total; t += 60.0) {
            runTo(t);
            most = std::max(most, engine.ActiveScene().EntityCount());
        }
        const long memoryAtTheEnd = ResidentBytes();
        std::printf("%.0f s simulated; entities: %d after a minute, at most %d, %d at the end\n",
                    total, entitiesAfterAMinute, most, engine.ActiveScene().EntityCount());
        std::printf("resident memory: %.1f MB after a minute, %.1f MB at the end\n",
                    memoryAfterAMinute / 1e6, memoryAtTheEnd / 1e6);

        // Kills are replaced and the debris expires: about a minute's worth at any time.
        EXPECT_LE(most, entitiesAfterAMinute * 3 / 2 + 50);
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
