// The engine core's hot paths: tick dispatch, cloning, waiting routines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"

namespace {

class Ticker : public ck::Component {
  public:
    int count = 0;
    void Update() override { ++count; }
};

class Payload : public ck::Component {
  public:
    float speed = 1;
    int hits = 3;
    ck::Ref<ck::Entity> target;
};

CK_REGISTER_TYPE(Ticker, "Bench.Ticker") {
    type.Base<ck::Component>().Field("count", &Ticker::count);
}
CK_REGISTER_TYPE(Payload, "Bench.Payload") {
    type.Base<ck::Component>()
        .Field("speed", &Payload::speed)
        .Field("hits", &Payload::hits)
        .Field("target", &Payload::target);
}

// The baseline: the same work through a plain loop of virtual calls.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainTicker : PlainBase {
    int count = 0;
    void Update() override { ++count; }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < 10000; ++i)
        items.push_back(std::make_unique<PlainTicker>());
    for (auto _ : state) {
        for (auto& item : items)
            item->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualLoop);

// The loop above has one implementation of PlainBase in sight, so the compiler turns its
// calls into direct, inlined increments. A base with two implementations keeps the calls
// virtual: this is what a real virtual loop over compact objects costs.
struct KeptBase {
    virtual ~KeptBase() = default;
    virtual void Update() = 0;
};
struct KeptTicker : KeptBase {
    int count = 0;
    void Update() override { ++count; }
};
struct OtherKeptTicker : KeptBase {
    int count = 0;
    void Update() override { count += 2; }
};

void BM_PlainVirtualLoopKeptVirtual(benchmark::State& state) {
    std::vector<std::unique_ptr<KeptBase>> items;
    items.push_back(std::make_unique<OtherKeptTicker>());
    for (int i = 1; i < 10000; ++i)
        items.push_back(std::make_unique<KeptTicker>());
    for (auto _ : state) {
        for (auto& item : items)
            item->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualLoopKeptVirtual);

// One frame tick phase over 10 000 components (what Update costs per frame).
void BM_FrameTick10k(benchmark::State& state) {
    ck::LogCapture quiet;
    ck::Engine engine;
    for (int i = 0; i < 10000; ++i)
        engine.ActiveScene().CreateEntity("E")->AddComponent<Ticker>();
    engine.Step(0.0f);  // Start calls
    for (auto _ : state) {
        engine.Step(0.0f);  // no physics step: the frame is dominated by Update dispatch
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameTick10k);

// The same components called directly in a plain loop: what dispatch adds on top of the
// memory the components themselves occupy.
void BM_PlainLoopOverTheSameComponents(benchmark::State& state) {
    ck::LogCapture quiet;
    ck::Engine engine;
    std::vector<ck::Component*> items;
    for (int i = 0; i < 10000; ++i) {
        items.push_back(engine.ActiveScene().CreateEntity("E")->AddComponent<Ticker>());
    }
    for (auto _ : state) {
        for (ck::Component* c : items)
            c->Update();
        benchmark::ClobberMemory();
    }
    state.counters["size"] = sizeof(Ticker);
    state.counters["stride"] = static_cast<double>(reinterpret_cast<char*>(items[5001]) -
                                                   reinterpret_cast<char*>(items[5000]));
}
BENCHMARK(BM_PlainLoopOverTheSameComponents);

void BM_Clone10Entities3Components(benchmark::State& state) {
    ck::LogCapture quiet;
    ck::Engine engine;
    ck::Scene& templates = engine.TemplateScene();
    ck::Entity* root = templates.CreateEntity("Root");
    ck::Entity* previous = root;
    for (int i = 0; i < 10; ++i) {
        ck::Entity* e = i == 0 ? root : templates.CreateEntity("Child", &previous->GetTransform());
        for (int c = 0; c < 3; ++c)
            e->AddComponent<Payload>()->target = ck::Ref<ck::Entity>(root);
        previous = e;
    }
    std::vector<ck::Entity*> made;
    for (auto _ : state) {
        made.push_back(engine.Instantiate(*root));
        if (made.size() == 256) {
            state.PauseTiming();
            for (ck::Entity* e : made)
                engine.DestroyImmediate(e);
            made.clear();
            engine.Step(0.0f);  // lets the engine compact its lists, as every frame does
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Clone10Entities3Components);

class Marker : public ck::Component {};
class Absent : public ck::Component {};
CK_REGISTER_TYPE(Marker, "Bench.Marker") {
    type.Base<ck::Component>();
}
CK_REGISTER_TYPE(Absent, "Bench.Absent") {
    type.Base<ck::Component>();
}

// An entity of five components (the Transform first); the hit finds the last one, the miss
// looks at all five.
void BM_GetComponentHit(benchmark::State& state) {
    ck::LogCapture quiet;
    ck::Engine engine;
    ck::Entity* e = engine.ActiveScene().CreateEntity("E");
    e->AddComponent<Ticker>();
    e->AddComponent<Payload>();
    e->AddComponent<Payload>();
    e->AddComponent<Marker>();
    for (auto _ : state)
        benchmark::DoNotOptimize(e->GetComponent<Marker>());
}
BENCHMARK(BM_GetComponentHit);

void BM_GetComponentMiss(benchmark::State& state) {
    ck::LogCapture quiet;
    ck::Engine engine;
    ck::Entity* e = engine.ActiveScene().CreateEntity("E");
    e->AddComponent<Ticker>();
    e->AddComponent<Payload>();
    e->AddComponent<Payload>();
    e->AddComponent<Marker>();
    for (auto _ : state)
        benchmark::DoNotOptimize(e->GetComponent<Absent>());
}
BENCHMARK(BM_GetComponentMiss);

ck::Routine Waiter() {
    while (true)
        co_await ck::WaitForSeconds{1000.0f};
}

void BM_Frame1000WaitingRoutines(benchmark::State& state) {
    ck::LogCapture quiet;
    ck::Engine engine;
    auto* owner = engine.ActiveScene().CreateEntity("Owner")->AddComponent<Payload>();
    for (int i = 0; i < 1000; ++i)
        owner->StartRoutine(Waiter());
    for (auto _ : state)
        engine.Step(0.0f);
}
BENCHMARK(BM_Frame1000WaitingRoutines);

}  // namespace

BENCHMARK_MAIN();
