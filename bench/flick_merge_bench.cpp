// Flick merge: one tick's merge resolution with 200 touching items, reported as 100 equal
// pairs in both orders (as contacts report them), each merge removing one item and raising
// the other, whose scale follows its level.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "games/drag_merge/merge/merge_attribute.hpp"
#include "games/flick_merge/actions/flick_actions.hpp"
#include "games/flick_merge/systems/merge_system.hpp"

namespace {

constexpr int kItems = 200;

void BM_MergeResolution(benchmark::State& state) {
    ck::LogCapture quiet;
    ck::Engine engine;
    ck::Scene& scene = engine.ActiveScene();
    auto* system = scene.CreateEntity("Merge")->AddComponent<ck::flick_merge::MergeSystem>();
    std::vector<ck::Entity*> items;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ck::drag_merge::MergeAttribute*> merges;
        for (int i = 0; i < kItems; ++i) {
            ck::Entity* e = scene.CreateEntity("Item");
            e->GetTransform().SetPosition({(i / 2) * 1.1f, 0.5f, (i % 2) * 0.95f});
            e->AddComponent<ck::SphereCollider>();  // in the ball template's order
            e->AddComponent<ck::Rigidbody>();
            auto* m = e->AddComponent<ck::drag_merge::MergeAttribute>();
            m->level = 1 + (i / 2) % 5;
            auto* scale = e->AddComponent<ck::flick_merge::ChangeGameItemScale>();
            scale->mergeAttribute = m;
            m->onLevelChange.AddListener(scale, [scale] { scale->DoAction(); });
            merges.push_back(m);
        }
        engine.RunFrames(1, 0.02f);  // in the physics world, as touching items are
        for (int i = 0; i < kItems; i += 2) {
            system->AddPair(ck::flick_merge::CollisionPair(merges[i], merges[i + 1]));
            system->AddPair(ck::flick_merge::CollisionPair(merges[i + 1], merges[i]));
        }
        state.ResumeTiming();
        system->ResolveCollisionsList();
        state.PauseTiming();
        for (ck::drag_merge::MergeAttribute* m :
             ck::FindObjectsOfType<ck::drag_merge::MergeAttribute>())
            ck::DestroyImmediate(&m->GetEntity());
        engine.RunFrames(1, 0.02f);
        state.ResumeTiming();
    }
    state.counters["items"] = kItems;
}
BENCHMARK(BM_MergeResolution)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
