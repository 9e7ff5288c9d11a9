// Tweens at scale: 10 000 running at once (position, scale and rotation, yoyo for ever), one
// frame of the tween system's sweep per iteration. The figure to meet: 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/juice/tween_system.hpp"

namespace {

void BM_TenThousandTweens(benchmark::State& state) {
    ck::LogCapture log;
    ck::Engine engine;
    ck::TweenSystem& tweens = ck::TweenSystem::Get();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        ck::Entity* e = engine.ActiveScene().CreateEntity("Tweened");
        ck::TweenSettings settings;
        settings.property = static_cast<ck::TweenProperty>(i % 3);
        settings.value = ck::Vector4(1.0f, 2.0f, 3.0f, 0.0f);
        settings.duration = 0.5f + 0.001f * static_cast<float>(i % 100);
        settings.ease = static_cast<ck::Ease>(i % 15);
        settings.loops = -1;
        settings.loopType = ck::TweenLoop::Yoyo;
        tweens.Start(*e, settings);
    }
    for (auto _ : state) {
        tweens.Advance(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.counters["running"] = tweens.RunningCount();
}
BENCHMARK(BM_TenThousandTweens)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
