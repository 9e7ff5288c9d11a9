// One headless frame of the framework showcase: the whole engine (physics, UI layout, pointer
// routing, wired events, the framework's systems) on a small real scene, without drawing; and
// the same frame with `play`'s F2 inspector open (its look at the scene and its panel laid out).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/inspector.hpp"
#include "app/inspector_panel.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/math/random.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"

namespace {

using namespace ck;

// Saves and preferences go to a folder of their own, removed afterwards.
class ScratchData {
  public:
    ScratchData() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ck_showcase_bench_XXXXXX").string();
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

// Loads the showcase as `play` does and runs it past the first frames' set-up and the welcome.
bool StartShowcase(Engine& engine, benchmark::State& state) {
    const bool installed = AssetDatabase::Install(engine);
    engine.GetModule<EventSystem>();  // pointer routing, as in play
    if (!installed || !engine.LoadSceneNow("framework_showcase")) {
        state.SkipWithError("the showcase did not load");
        return false;
    }
    engine.RunFrames(120);
    return true;
}

void BM_ShowcaseFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchData data;
    AssetRoot::ClearOverride();
    Random::InitState(7);
    {
        Engine engine;
        if (!StartShowcase(engine, state)) {
            Log::SetConsoleEnabled(true);
            return;
        }
        for (auto _ : state)
            engine.Step(1.0f / 60.0f);
        state.counters["entities"] = static_cast<double>(engine.ActiveScene().EntityCount());
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_ShowcaseFrame);

// What F2 adds to a frame, as `play` runs it: each frame the model reads the scene again and
// the panel is laid out for 1280x720, with the player selected and the deliveries recorded.
void BM_ShowcaseFrameInspecting(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchData data;
    AssetRoot::ClearOverride();
    Random::InitState(7);
    {
        Engine engine;
        if (!StartShowcase(engine, state)) {
            Log::SetConsoleEnabled(true);
            return;
        }
        app::InspectorModel model(engine);
        app::InspectorPanel panel;
        model.StartRecording();
        model.Refresh();
        model.Select(model.FindByPath("Player"));
        std::size_t labels = 0;
        for (auto _ : state) {
            model.Refresh();
            const auto drawing = panel.Draw(model, Vector2(1280.0f, 720.0f));
            labels = drawing.labels.size();
            benchmark::DoNotOptimize(labels);
            engine.Step(1.0f / 60.0f);
        }
        state.counters["labels"] = static_cast<double>(labels);
        state.counters["rows"] = static_cast<double>(model.Rows().size());
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_ShowcaseFrameInspecting);

}  // namespace

BENCHMARK_MAIN();
