// The GPU renderer on a busy hyper-casual frame (2 000 lit meshes, 200 UI elements and 50
// moving trails at 1280x720), and every shipped scene at 720x1280 with its shadows, drawn
// offscreen (SDL's offscreen driver; on this machine Mesa's
// software rasteriser). Reports the renderer's CPU time (gathering the frame and issuing its
// GL calls) apart from the time spent waiting for the GPU to finish.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/gpu/gpu_renderer.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace {

using namespace ck;

// The window, Screen and the offscreen target all take this size, and the UI grid is laid out to
// fit it: its last column ends at 19 * 62 + 10 + 56 = 1244 of 1280.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Moves its trail along a circle so the trail keeps adding points.
class CircleMover : public Component {
  public:
    float radius = 2.0f;
    float phase = 0.0f;
    Vector3 centre{0.0f};
    void Update() override {
        // Scaling by the frame time keeps the speed at 3 radians a second, a full turn in about
        // 2.1 s, whatever the frame rate.
        phase += Time::DeltaTime() * 3.0f;
        GetTransform().SetPosition(
            centre + Vector3(std::cos(phase) * radius, 1.0f, std::sin(phase) * radius));
    }
};

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// A fresh data folder for the run, so saves of one scene do not change the next.
struct ScratchData {
    std::filesystem::path path;
    ScratchData() {
        path = std::filesystem::temp_directory_path() /
               ("casualkit-render-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        DataFolder::SetOverride(path);
    }
    ~ScratchData() {
        DataFolder::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Opened on the first call and never closed: release() gives up ownership, so the window outlives
// each run of the benchmark. A failed open is remembered too, and later calls return null without
// trying again.
platform::Window* BenchWindow() {
    static platform::Window* window = [] {
        // Must come before Open to have an effect there; the final 0 keeps a driver already chosen
        // in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::WindowOptions options;
        options.offscreen = true;
        options.width = kWidth;
        options.height = kHeight;
        options.title = "casualkit render bench";
        std::string error;
        platform::Window* w = platform::Window::Open(options, error).release();
        if (!w)
            std::fprintf(stderr, "no GL ES context: %s\n", error.c_str());
        return w;
    }();
    return window;
}

void BuildBusyScene(Engine& engine) {
    Scene& scene = engine.ActiveScene();
    Entity* cam = scene.CreateEntity("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0.0f, 30.0f, -45.0f});
    cam->GetTransform().LookAt(Vector3(0.0f));
    cam->AddComponent<Camera>()->farClipPlane = 200.0f;

    auto sky = std::make_unique<Material>("Skybox");
    RenderSettings::SetSkybox(RenderWorld::Get().Adopt(std::move(sky), &scene));
    Entity* sun = scene.CreateEntity("Sun");
    sun->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<Light>()->type = LightType::Directional;

    // 2 000 meshes in 8 colours, cubes and spheres, on a 50 x 40 grid.
    const Color palette[] = {{0.95f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.3f, 0.5f, 0.95f, 1},
                             {0.95f, 0.8f, 0.2f, 1}, {0.8f, 0.4f, 0.9f, 1}, {0.2f, 0.8f, 0.9f, 1},
                             {0.95f, 0.6f, 0.3f, 1}, {0.9f, 0.9f, 0.9f, 1}};
    Material* materials[8];
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_unique<Material>("Lit");
        m->SetColor("_BaseColor", palette[i]);
        materials[i] = RenderWorld::Get().Adopt(std::move(m), &scene);
    }
    for (int i = 0; i < 2000; ++i) {
        // Every third mesh is a sphere: 667 spheres and 1333 cubes. As 3 and 8 share no factor,
        // both shapes occur in all 8 colours, 16 pairings in total.
        Entity* e = CreatePrimitive(i % 3 == 0 ? PrimitiveType::Sphere : PrimitiveType::Cube);
        // Column i % 50 and row i / 50, 1.6 apart: i = 0 lands at x -40, z -30 and i = 1999 at x
        // 38.4, z 32.4.
        e->GetTransform().SetPosition({static_cast<float>(i % 50) * 1.6f - 40.0f, 0.0f,
                                       static_cast<float>(i / 50) * 1.6f - 30.0f});
        e->GetComponent<MeshRenderer>()->SetSharedMaterial(materials[i % 8]);
    }

    // 50 trails circling over the field.
    for (int i = 0; i < 50; ++i) {
        Entity* e = scene.CreateEntity("Trail");
        auto* trail = e->AddComponent<TrailRenderer>();
        trail->time = 1.0f;
        trail->startWidth = 0.4f;
        trail->endWidth = 0.0f;
        trail->startColor = palette[i % 8];
        auto* mover = e->AddComponent<CircleMover>();
        // Ten columns by five rows, with centres from x -36 to 36 and z -24 to 24.
        mover->centre = {static_cast<float>(i % 10) * 8.0f - 36.0f, 0.0f,
                         static_cast<float>(i / 10) * 12.0f - 24.0f};
        // A start angle of i radians keeps the trails out of step with one another.
        mover->phase = static_cast<float>(i);
    }

    // 200 UI elements: 150 images and 50 labels on an overlay canvas.
    Entity* canvasEntity = scene.CreateEntity("Canvas");
    canvasEntity->AddComponent<Canvas>();
    for (int i = 0; i < 200; ++i) {
        Entity* e = scene.CreateEntity("UI", &canvasEntity->GetTransform());
        auto* rt = e->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.0f);
        rt->anchoredPosition = {static_cast<float>(i % 20) * 62.0f + 10.0f,
                                static_cast<float>(i / 20) * 20.0f + 10.0f};
        rt->SetSizeDelta({56.0f, 16.0f});
        // Indices 3, 7, ... 199 become labels, so palette entries 3 and 7 never reach an image.
        if (i % 4 == 3) {
            auto* text = e->AddComponent<Text>();
            text->text = "x" + std::to_string(i);
            text->fontSize = 14;
        } else {
            e->AddComponent<ck::Image>()->color = palette[i % 8];
        }
    }
}

// The library may call this several times while it settles on an iteration count; each call builds
// a new engine and scene but reuses the one window. Its context is made current before the
// renderer attaches.
void BM_BusyFrame(benchmark::State& state) {
    platform::Window* window = BenchWindow();
    if (!window) {
        state.SkipWithError("no GL ES context on the offscreen driver");
        return;
    }
    window->MakeCurrent();
    Engine engine;
    Screen::SetResolution(kWidth, kHeight);
    gpu::GpuRenderer& renderer = gpu::GpuRenderer::Get();
    if (!renderer.AttachOffscreen(kWidth, kHeight)) {
        state.SkipWithError(renderer.Error().c_str());
        return;
    }
    BuildBusyScene(engine);
    engine.RunFrames(30);  // trails fill and buffers reach their steady size
    // Drains the warm-up frames so that their GPU work is not counted in the first timed wait.
    renderer.Finish();

    double buildMs = 0, submitMs = 0, gpuMs = 0;
    int growths = 0;
    for (auto _ : state) {
        engine.RunFrames(1);
        // Waiting inside the loop charges each frame's GPU work to that frame instead of letting
        // frames queue up.
        gpuMs += renderer.Finish();
        buildMs += renderer.Stats().buildMs;
        submitMs += renderer.Stats().submitMs;
        growths += renderer.Stats().growths;
    }
    const double n = static_cast<double>(state.iterations());
    // kIsRate divides the count by the elapsed time: 300 frames in 3 s show as 100 fps.
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["cpu_build_ms"] = buildMs / n;
    state.counters["cpu_submit_ms"] = submitMs / n;
    state.counters["gpu_wait_ms"] = gpuMs / n;
    // Draw calls and batches come from the last frame alone, while growths is the total over the
    // timed frames, not an average.
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["mesh_batches"] = renderer.Stats().meshBatches;
    state.counters["growths"] = growths;
    engine.Quit();
}
// Real time is needed because a thread blocked on the GPU uses little CPU time, which would make
// frames look too cheap.
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// A shipped scene as a phone shows it: 720 x 1280, shadows as the scene asks, the whole frame
// (simulation, drawing, waiting for the GPU). `shadow_share` is the shadow pass's part of it
// (nothing in frames that keep the last frame's map);
// the other `_ms` counters are the other passes, each finished on its own.
void BM_ShippedScene(benchmark::State& state, const std::string& scene) {
    platform::Window* window = BenchWindow();
    if (!window) {
        state.SkipWithError("no GL ES context on the offscreen driver");
        return;
    }
    window->MakeCurrent();
    const ScratchData data;
    Engine engine;
    LogCapture quiet;
    Random::InitState(3);
    Screen::SetResolution(720, 1280);
    gpu::GpuRenderer& renderer = gpu::GpuRenderer::Get();
    if (!renderer.AttachOffscreen(720, 1280)) {
        state.SkipWithError(renderer.Error().c_str());
        return;
    }
    if (!AssetDatabase::Install(engine) || !engine.LoadSceneNow(scene)) {
        state.SkipWithError("the scene does not load");
        return;
    }
    engine.RunFrames(60);
    renderer.Finish();
    gpu::RenderStats passes;
    int casters = 0, profiled = 0, kept = 0;
    double used = 0.0;
    double profiledMs = 0.0;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        // One frame in four is timed pass by pass (waiting for each pass slows it, so the
        // others make the frame rate).
        const bool profile = state.iterations() % 4 == 0;
        renderer.SetProfilePasses(profile);
        const auto frameStart = std::chrono::steady_clock::now();
        engine.RunFrames(1);
        renderer.Finish();
        casters = renderer.Stats().shadowCasters;
        kept += renderer.Stats().shadowMapKept ? 1 : 0;
        used += renderer.Stats().shadowMapUsed;
        if (!profile)
            continue;
        ++profiled;
        profiledMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart)
                .count();
        const gpu::RenderStats& s = renderer.Stats();
        passes.shadowMs += s.shadowMs;
        passes.skyMs += s.skyMs;
        passes.opaqueMs += s.opaqueMs;
        passes.transparentMs += s.transparentMs;
        passes.postMs += s.postMs;
        passes.overlayMs += s.overlayMs;
    }
    renderer.SetProfilePasses(false);
    const double cpuMs = ProcessCpuMs() - cpuStart;
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    // Every thread's CPU time per frame (the rasteriser's included): steadier than the wall
    // clock on a loaded machine, so the figure to compare before and after a change.
    state.counters["all_cpu_ms"] = cpuMs / n;
    const double p = std::max(1, profiled);
    state.counters["shadow_ms"] = passes.shadowMs / p;
    state.counters["shadow_share"] = profiledMs > 0 ? passes.shadowMs / profiledMs : 0.0;
    state.counters["sky_ms"] = passes.skyMs / p;
    state.counters["opaque_ms"] = passes.opaqueMs / p;
    state.counters["transparent_ms"] = passes.transparentMs / p;
    state.counters["post_ms"] = passes.postMs / p;
    state.counters["overlay_ms"] = passes.overlayMs / p;
    state.counters["casters"] = casters;
    // The share of frames that kept the last frame's shadow map (nothing it shows moved).
    state.counters["shadow_kept"] = kept / n;
    state.counters["shadow_map_used"] = used / n;
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    engine.Quit();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> scenes;
    {
        Engine lister;
        LogCapture quiet;
        if (AssetDatabase::Install(lister))
            scenes = lister.BuildList();
        scenes.push_back("launcher");
    }
    for (const std::string& scene : scenes) {
        benchmark::RegisterBenchmark(("BM_ShippedScene/" + scene).c_str(), BM_ShippedScene, scene)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
