// Reading input scripts: long drags expand into many events, which are collected as runs in
// time order and merged once (inserting each in order made a 100-drag script take minutes). Target: the 100-drag
// script (10 000 steps each, about a million events) reads in under 50 ms.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>

#include "engine/input/input_script.hpp"

namespace {

// `drags` overlapping drags of 10 000 steps, a tenth of a second apart.
std::string DragScript(int drags) {
    std::string text = "[";
    for (int i = 0; i < drags; ++i) {
        text += fmt::format(
            R"({}{{"time": {}, "type": "drag", "from": [0, {}], "to": [700, 1200], "duration": 2, "steps": 10000}})",
            i ? ",\n" : "\n", i * 0.1, i);
    }
    return text + "]";
}

void BM_ReadDragScript(benchmark::State& state) {
    const std::string text = DragScript(static_cast<int>(state.range(0)));
    std::size_t events = 0;
    for (auto _ : state) {
        ck::InputScript script = ck::InputScript::FromJson(text);
        events = script.Events().size();
        benchmark::DoNotOptimize(events);
    }
    state.counters["events"] = static_cast<double>(events);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadDragScript)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
