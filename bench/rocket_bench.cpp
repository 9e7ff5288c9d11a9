// The rocket module's hot paths, on the real rocket_draw scene: one drag step on the pad that
// commits a segment (pointer handling, shadow, commit, the counter label), and building a
// 20-segment rocket from a drawing (wrapping, typing by place, the rocket and 20 segment clones
// with their colliders), both through the factory and through the segment store's service.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/event_system.hpp"
#include "games/rocket/builder/rocket.hpp"
#include "games/rocket/builder/rocket_factory.hpp"
#include "games/rocket/drawpad/draw_pad_attribute.hpp"
#include "games/rocket/segment_store/rocket_builder_service.hpp"

namespace {

using namespace ck;
using namespace ck::rocket;

struct Scene {
    Scene() {
        Log::SetConsoleEnabled(false);
        AssetRoot::ClearOverride();
        Screen::SetResolution(720, 1280);
        if (!AssetDatabase::Install(engine) || !engine.LoadSceneNow("rocket/rocket_draw"))
            std::abort();
        engine.RunFrames(2);
        pad = engine.FindObjectOfType<drawpad::DrawPadAttribute>();
        factory = engine.FindObjectOfType<builder::RocketFactory>();
        bridge = engine.FindObjectOfType<builder::DrawpadRepositoryToRocketBuilderInput>();
        if (!pad || !factory || !bridge)
            std::abort();
    }
    Engine engine;
    drawpad::DrawPadAttribute* pad = nullptr;
    builder::RocketFactory* factory = nullptr;
    builder::DrawpadRepositoryToRocketBuilderInput* bridge = nullptr;
};

// Each step moves the finger one anchor advance (64 units) on, so every step commits exactly
// one segment. A step's cost includes taking away what it replaces: the drag queues the
// previous shadow's destruction for the end of the frame, and that destruction is done here,
// timed, as the frame's end would do it. The pad is emptied (untimed) every 8 steps.
void BM_DragStepCommittingASegment(benchmark::State& state) {
    Scene scene;
    drawpad::DrawPadAttribute& pad = *scene.pad;
    PointerEventData e;
    e.pointerCurrentRaycast.entity = &pad.GetEntity();
    const Vector2 centre{360, 334};  // the pad's centre on screen
    int step = 0;
    auto restart = [&] {
        pad.Clear();
        e.pressPosition = centre + Vector2(-290, -170);
        pad.OnPointerDown(e);
        step = 0;
    };
    restart();
    for (auto _ : state) {
        ++step;
        Ref<Entity> replaced;
        if (const auto& shadow = pad.CurrentShadowDrawPadSegment())
            replaced = shadow->instance;
        e.position = centre + Vector2(-290 + 64 * (step - 1) + 74.5f, -170);
        pad.OnDrag(e);
        if (replaced && replaced->IsDestroyPending())
            DestroyImmediate(replaced.Get());
        if (step == 8) {
            state.PauseTiming();
            scene.engine.RunFrames(1);
            restart();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DragStepCommittingASegment);

std::shared_ptr<drawpad::DrawPadSegmentList> Drawing(int n) {
    auto drawing = std::make_shared<drawpad::DrawPadSegmentList>();
    for (int i = 0; i < n; ++i)
        drawing->push_back(std::make_shared<drawpad::DrawPadSegmentModel>());
    return drawing;
}

void BM_FactoryBuildsATwentySegmentRocketFromADrawing(benchmark::State& state) {
    Scene scene;
    scene.factory->destroyPreviousWhenBuildNew = false;
    const auto drawing = Drawing(20);
    for (auto _ : state) {
        scene.bridge->Wrap(drawing);
        scene.factory->Build();
        state.PauseTiming();
        DestroyImmediate(scene.factory->GetCurrentRocket().Get());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FactoryBuildsATwentySegmentRocketFromADrawing)->Unit(benchmark::kMicrosecond);

// The segment store's path: auto-fill 20 records from a catalogue, then clone them as a
// stack (the second and later rounds destroy the previous clones first, as the service does).
void BM_StoreAutoFillsAndClonesTwentySegments(benchmark::State& state) {
    Scene scene;
    segment_store::ScriptableRocketSegmentList catalogue;
    const auto& entries = scene.factory->rocketSegmentsPrefabRepository->data;
    for (const auto& entry : entries) {
        auto record = std::make_shared<segment_store::RocketSegmentModel>();
        record->segmentPrefab = entry.segmentPrefab;
        record->height = entry.height;
        record->segmentType = static_cast<segment_store::RocketSegmentType>(entry.segmentType);
        catalogue.Data()->push_back(record);
    }
    Entity* parent = scene.engine.ActiveScene().CreateEntity("Store Rocket");
    segment_store::RocketSegmentList segments;
    for (int i = 0; i < 20; ++i)
        segments.push_back(std::make_shared<segment_store::RocketSegmentModel>());
    for (auto _ : state) {
        segment_store::RocketBuilderService::AutoFillSegmentsDatasetFields(segments, catalogue);
        segment_store::RocketBuilderService::InstantiateSegmentsPrefab(segments,
                                                                       &parent->GetTransform());
    }
}
BENCHMARK(BM_StoreAutoFillsAndClonesTwentySegments)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
