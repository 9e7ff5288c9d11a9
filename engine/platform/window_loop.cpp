#include "engine/platform/window_loop.hpp"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>

#include "engine/audio/output/audio_output.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/gpu/gpu_renderer.hpp"
#include "engine/platform/event_pump.hpp"
#include "engine/platform/frame_clock.hpp"
#include "engine/platform/window.hpp"

namespace ck::platform {

WindowLoop::WindowLoop(Window& window, Engine& engine, LoopOptions options)
    : window_(window), engine_(engine), options_(options), showFps_(options.showFrameRate) {}

bool WindowLoop::OnKey(KeyCode key) {
    if (options_.developerKeys) {
        if (key == KeyCode::F1) {
            showFps_ = !showFps_;
            return true;
        }
        if (key == KeyCode::P) {
            paused_ = !paused_;
            return true;
        }
    }
    return hook_ && hook_(key);
}

void WindowLoop::ShowNotice(std::string text, double seconds) {
    notice_ = std::move(text);
    noticeUntil_ = FrameClock::Now() + seconds;
}

int WindowLoop::Run() {
    window_.MakeCurrent();
    EventPump pump(window_);
    pump.SetKeyHook([this](KeyCode key) { return OnKey(key); });
    gpu::GpuRenderer& renderer = gpu::GpuRenderer::Get();
    const glm::ivec2 drawable = window_.DrawableSize();
    renderer.AttachToWindow(drawable.x, drawable.y);
    AudioOutput* audio = nullptr;
    if (options_.sound) {
        audio = &AudioOutput::Get();
        audio->Open();
    }

    const int refresh = window_.RefreshRate();
    FrameClock clock(refresh);
    gpu::FrameRateGovernor::Options pace;
    // 60 is the pace the games are made for; a slower display sets its own.
    pace.targetFps = std::min(refresh > 0 ? refresh : 60, 60);
    gpu::FrameRateGovernor governor(pace);
    double shownAt = -1.0;
    bool suspended = false;
    int frames = 0;
    while (true) {
        const PumpResult events = pump.Pump();
        if (events.resized) {
            const glm::ivec2 size = window_.DrawableSize();
            renderer.Resize(size.x, size.y);
        }
        if (events.quit || engine_.QuitRequested())
            break;
        if (pump.Minimized()) {
            // Nothing to show: sleep on the event queue instead of spinning.
            if (!suspended && audio)
                audio->SetSuspended(true);
            suspended = true;
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        if (suspended && audio)
            audio->SetSuspended(false);
        suspended = false;

        const double delta = clock.Tick();
        if (options_.adaptQuality && !paused_ && governor.Observe(FrameClock::Now(), delta)) {
            renderer.SetQuality(governor.Quality());
            Log::Info(governor.Message());
        }
        if (frameHook_)
            frameHook_(FrameClock::Now());
        const bool noticing = !notice_.empty() && FrameClock::Now() < noticeUntil_;
        if (noticing) {
            renderer.SetOverlayText(notice_ + (paused_ ? "\nPAUSED (P)" : ""));
        } else if (showFps_) {
            const double now = FrameClock::Now();
            if (shownAt < 0.0 || now - shownAt > 0.25 || renderer.OverlayText().empty()) {
                shownAt = now;
                const gpu::RenderStats& s = renderer.Stats();
                renderer.SetOverlayText(fmt::format(
                    "{:.0f} fps  {:.1f} ms\nrender cpu {:.2f} ms  draws {}  meshes {}{}",
                    clock.AverageFps(), clock.AverageFps() > 0 ? 1000.0 / clock.AverageFps() : 0.0,
                    s.buildMs + s.submitMs, s.drawCalls, s.meshInstances,
                    paused_ ? "\nPAUSED (P)" : ""));
            }
        } else {
            renderer.SetOverlayText(paused_ ? "PAUSED (P)" : "");
        }

        if (paused_)
            renderer.RenderFrame();
        else
            engine_.Step(static_cast<float>(delta));
        window_.Swap();
        // Where swapping does not wait for the display, the clock keeps the pace.
        if (!window_.VsyncActive() || clock.AverageFps() > refresh * 1.3)
            clock.WaitForNextFrame();
        if (options_.maxFrames > 0 && ++frames >= options_.maxFrames)
            break;
    }
    engine_.Quit();
    if (audio)
        audio->Close();
    return 0;
}

}  // namespace ck::platform
