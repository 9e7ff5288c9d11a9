// Scene loading and wired-event delivery.
//
// Goals: a scene of 1 000 entities with 5 components each loads in under 50 ms; invoking an
// event with 10 wired listeners costs at most 3x calling 10 std::functions.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/json_document.hpp"
#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::bench {
namespace {

// Five component types of a typical size: a few numbers, a vector, a name, a reference, an event.
template <int N>
class Part : public Component {
  public:
    float speed = 1;
    int level = 0;
    glm::vec3 offset{0.0f};
    std::string label;
    Ref<Entity> link;
    Event<> onChanged;
    // Not registered as a field, so scene text cannot set it. The event benchmarks read it after
    // their loops to give the calls a visible result.
    int hits = 0;
    void Hit() { ++hits; }
};
using PartA = Part<0>;
using PartB = Part<1>;
using PartC = Part<2>;
using PartD = Part<3>;
using PartE = Part<4>;

// Shared by all five part types. The names given here are the keys SceneText writes and the
// operation string the wired benchmarks pass, so a rename has to be made in all of these places.
template <class T>
void RegisterPart(TypeBuilder<T>& type) {
    type.template Base<Component>()
        .Field("speed", &T::speed)
        .Field("level", &T::level)
        .Field("offset", &T::offset)
        .Field("label", &T::label)
        .Field("link", &T::link)
        .Field("onChanged", &T::onChanged)
        .Operation("Hit", &T::Hit);
}
CK_REGISTER_TYPE(PartA, "Bench.PartA") {
    RegisterPart(type);
}
CK_REGISTER_TYPE(PartB, "Bench.PartB") {
    RegisterPart(type);
}
CK_REGISTER_TYPE(PartC, "Bench.PartC") {
    RegisterPart(type);
}
CK_REGISTER_TYPE(PartD, "Bench.PartD") {
    RegisterPart(type);
}
CK_REGISTER_TYPE(PartE, "Bench.PartE") {
    RegisterPart(type);
}

// Its operation takes an int, where Hit takes nothing, so the benchmark with an argument can
// measure passing a value through a wired listener.
class Sink : public Component {
  public:
    int total = 0;
    void Add(int n) { total += n; }
};
CK_REGISTER_TYPE(Sink, "Bench.Sink") {
    type.Base<Component>().Operation("Add", &Sink::Add);
}

// Builds the scene as JSON text with no randomness, so loading and both parsing benchmarks work on
// identical input. Doubled braces in the format strings come out as single ones.
std::string SceneText(int entities) {
    std::string out = "{\"entities\": [\n";
    const char* types[] = {"PartA", "PartB", "PartC", "PartD", "PartE"};
    for (int i = 0; i < entities; ++i) {
        // Entities fill rows of 37. Entity 100 gets position [26, 0, 2], since 100 = 2 * 37 + 26,
        // and rotation 340, since 700 % 360 = 340.
        out += fmt::format(
            "  {{\"id\": \"e{}\", \"name\": \"Entity {}\", \"position\": [{}, 0, {}], "
            "\"rotation\": [0, {}, 0], \"components\": [\n",
            i, i, i % 37, i / 37, (i * 7) % 360);
        for (int c = 0; c < 5; ++c) {
            // Wraps round, so the last of 1000 entities points at e0 and every reference has a
            // target. The others refer forward to an entity that comes later in the text.
            const int next = (i + 1) % entities;
            // For i = 999 and c = 4 this gives id e999c4, type Bench.PartE, speed 4.5, level 999,
            // a link to e0 and a listener on e0c4, with no comma after it because JSON allows none
            // after the last element.
            out += fmt::format(
                "    {{\"id\": \"e{}c{}\", \"type\": \"Bench.{}\", \"fields\": {{\"speed\": {}.5, "
                "\"level\": {}, \"offset\": [1, 2, {}], \"label\": \"part {}\", "
                "\"link\": {{\"ref\": \"e{}\"}}, \"onChanged\": [{{\"target\": {{\"ref\": "
                "\"e{}c{}\"}}, \"operation\": \"Hit\"}}]}}}}{}\n",
                i, c, types[c], c, i, c, c, next, next, c, c < 4 ? "," : "");
        }
        out += i + 1 < entities ? "  ]},\n" : "  ]}\n";
    }
    return out + "]}\n";
}

// Holds a temporary asset folder with the bench scene and points the asset root at it for as long
// as the object lives. The process id in the folder name keeps runs going on at the same time
// apart.
class BenchFiles {
  public:
    BenchFiles() {
        root_ = std::filesystem::temp_directory_path() /
                ("ck_assets_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "scenes");
        text_ = SceneText(1000);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anything can load the file.
        std::ofstream(root_ / "scenes" / "bench.scene.json", std::ios::binary) << text_;
        AssetRoot::SetOverride(root_);
    }
    ~BenchFiles() {
        AssetRoot::ClearOverride();
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::string& Text() const { return text_; }

  private:
    std::filesystem::path root_;
    std::string text_;
};

void BM_LoadScene1000x5(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    // Declared before the engine and so destroyed after it: the folder and the override stay in
    // place for the engine's whole life.
    BenchFiles files;
    Engine engine;
    AssetDatabase::Install(engine);
    for (auto _ : state) {
        // Each load also unloads the previous copy, as a scene change does.
        if (!engine.LoadSceneNow("bench"))
            state.SkipWithError("the bench scene did not load");
    }
    state.counters["entities"] = static_cast<double>(engine.ActiveScene().EntityCount());
    state.counters["bytes"] = static_cast<double>(files.Text().size());
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_LoadScene1000x5)->Unit(benchmark::kMillisecond);

void BM_ParseScene1000x5(benchmark::State& state) {
    const std::string text = SceneText(1000);
    for (auto _ : state) {
        // Made anew in each pass so that no parse starts with the results of the last one;
        // building and destroying them is part of the measured time.
        JsonDocument doc;
        Problems problems;
        benchmark::DoNotOptimize(doc.Parse(text, "bench.scene.json", problems));
    }
}
BENCHMARK(BM_ParseScene1000x5)->Unit(benchmark::kMillisecond);

// The same text through the JSON library's own parser, without positions or checks.
void BM_ParseScene1000x5PlainJson(benchmark::State& state) {
    const std::string text = SceneText(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(text));
}
BENCHMARK(BM_ParseScene1000x5PlainJson)->Unit(benchmark::kMillisecond);

// Registers the same component and operation ten times, naming the operation by its registered
// string.
void BM_InvokeTenWiredListeners(benchmark::State& state) {
    Engine engine;
    auto* part = engine.ActiveScene().CreateEntity("Target")->AddComponent<PartA>();
    Event<> event;
    for (int i = 0; i < 10; ++i)
        event.AddWiredListener(part, "Hit");
    for (auto _ : state)
        event.Invoke();
    benchmark::DoNotOptimize(part->hits);
}
BENCHMARK(BM_InvokeTenWiredListeners);

void BM_InvokeTenWiredListenersWithArgument(benchmark::State& state) {
    Engine engine;
    auto* sink = engine.ActiveScene().CreateEntity("Sink")->AddComponent<Sink>();
    Event<int> event;
    for (int i = 0; i < 10; ++i)
        event.AddWiredListener(sink, "Add", ListenerArgument::Event);
    int n = 0;
    for (auto _ : state)
        event.Invoke(++n);
    benchmark::DoNotOptimize(sink->total);
}
BENCHMARK(BM_InvokeTenWiredListenersWithArgument);

// The baseline for the event goal: the same Hit on the same kind of component, called through
// std::function. Compare it with BM_InvokeTenWiredListeners.
void BM_CallTenStdFunctions(benchmark::State& state) {
    Engine engine;
    auto* part = engine.ActiveScene().CreateEntity("Target")->AddComponent<PartA>();
    std::vector<std::function<void()>> calls;
    for (int i = 0; i < 10; ++i)
        calls.emplace_back([part] { part->Hit(); });
    for (auto _ : state) {
        for (auto& call : calls)
            call();
    }
    benchmark::DoNotOptimize(part->hits);
}
BENCHMARK(BM_CallTenStdFunctions);

// Takes a member function pointer in place of a name, so the gap to the wired version shows what
// wiring by name costs.
void BM_InvokeTenCodeListeners(benchmark::State& state) {
    Engine engine;
    auto* part = engine.ActiveScene().CreateEntity("Target")->AddComponent<PartA>();
    Event<> event;
    for (int i = 0; i < 10; ++i)
        event.AddListener(part, &PartA::Hit);
    for (auto _ : state)
        event.Invoke();
    benchmark::DoNotOptimize(part->hits);
}
BENCHMARK(BM_InvokeTenCodeListeners);

}  // namespace
}  // namespace ck::bench

BENCHMARK_MAIN();
