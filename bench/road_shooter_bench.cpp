// The road shooter's road and drive, headless on the real scene (no drawing):
// - a chunk laid (clone the template, place it, drop the oldest past the limit; the drop
//   takes effect at the end of the frame, so each iteration also runs that frame), next to
//   the same build-phase frame without a chunk, so the difference is the chunk's own cost;
// - a frame of the drive with 8 live chunks: the car moving, wheels turning, tyre marks laid
//   and cleared, chunk triggers asking for the next chunk as the car passes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/math/random.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "games/road_shooter/actions/state_actions.hpp"
#include "games/road_shooter/systems/level_generate_system.hpp"

namespace {

using namespace ck;
using road_shooter::LevelGenerateSystem;

class ScratchData {
  public:
    ScratchData() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ck_road_shooter_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
        DataFolder::SetOverride(path_);
    }
    ~ScratchData() {
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

  private:
    std::filesystem::path path_;
};

// The scene loaded and settled; nullptr (with the state skipped) when it does not load.
LevelGenerateSystem* LoadRoad(Engine& engine, benchmark::State& state) {
    AssetRoot::ClearOverride();
    Random::InitState(18);
    Screen::SetResolution(720, 1280);
    const bool installed = AssetDatabase::Install(engine);
    engine.GetModule<EventSystem>();
    if (!installed || !engine.LoadSceneNow("road_shooter/road_shooter")) {
        state.SkipWithError("the road shooter scene did not load");
        return nullptr;
    }
    engine.RunFrames(10);
    return engine.FindObjectOfType<LevelGenerateSystem>();
}

void BM_BuildPhaseFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchData data;
    {
        Engine engine;
        if (!LoadRoad(engine, state))
            return;
        for (auto _ : state)
            engine.Step(1.0f / 60.0f);
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_BuildPhaseFrame)->Unit(benchmark::kMicrosecond);

void BM_ChunkLaidWithItsFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchData data;
    {
        Engine engine;
        LevelGenerateSystem* generator = LoadRoad(engine, state);
        if (!generator)
            return;
        for (auto _ : state) {
            generator->InstantiateChunk();
            engine.Step(1.0f / 60.0f);
        }
        state.counters["alive"] = static_cast<double>(generator->chunkList.size());
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_ChunkLaidWithItsFrame)->Unit(benchmark::kMicrosecond);

void BM_DriveFrame8Chunks(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchData data;
    {
        Engine engine;
        LevelGenerateSystem* generator = LoadRoad(engine, state);
        if (!generator)
            return;
        // An endless road: no finish to stop at, eight chunks kept.
        generator->finishChunkNumber = -1;
        generator->maxChuckCount = 8;
        while (generator->chunkList.size() < 8)
            generator->InstantiateChunk();
        engine.FindObjectOfType<road_shooter::ChangeGameStateData>()->DoAction();  // START
        engine.RunFrames(120);  // up to speed, tyre marks laid and expiring
        Entity* car = engine.Find("Car");
        const float fromZ = car->GetTransform().Position().z;
        const int fromChunk = LevelGenerateSystem::ChunkCount();
        for (auto _ : state)
            engine.Step(1.0f / 60.0f);
        state.counters["alive"] = static_cast<double>(generator->chunkList.size());
        // How far the car went and how many chunks it asked for: the drive really ran.
        state.counters["metres"] = car->GetTransform().Position().z - fromZ;
        state.counters["chunks"] = LevelGenerateSystem::ChunkCount() - fromChunk;
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_DriveFrame8Chunks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
