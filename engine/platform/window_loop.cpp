/*
 * Drives the game frame by frame: pump events, measure time, set the overlay text, step or redraw,
 * swap, then wait if needed. Start builds the Running state that Frame relies on and Finish drops.
 * Run blocks until that cycle ends, while RunHosted either calls Run or lets the browser call
 * Frame. The pause flag, notice and hooks live in WindowLoop itself, so they can be set before
 * Start.
 */
#include "engine/platform/window_loop.hpp"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio/output/audio_output.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/gpu/gpu_renderer.hpp"
#include "engine/platform/event_pump.hpp"
#include "engine/platform/frame_clock.hpp"
#include "engine/platform/window.hpp"

namespace ck::platform {

namespace {

// A 144 Hz display gives 60, a 50 Hz one gives 50, and an unknown rate (0 or less) gives 60.
gpu::FrameRateGovernor::Options Pace(int refresh) {
    gpu::FrameRateGovernor::Options pace;
    // 60 is the pace the games are made for; a slower display sets its own.
    pace.targetFps = std::min(refresh > 0 ? refresh : 60, 60);
    return pace;
}

}  // namespace

struct WindowLoop::Running {
    explicit Running(Window& window, int refresh)
        : pump(window), clock(refresh), governor(Pace(refresh)), refresh(refresh) {}
    EventPump pump;
    FrameClock clock;
    gpu::FrameRateGovernor governor;
    int refresh = 60;
    // Not owned; stays null when sound is off, so test it before use.
    AudioOutput* audio = nullptr;
    // When the frame-rate text was last rebuilt; negative means not yet, so the first one appears
    // at once.
    double shownAt = -1.0;
    bool suspended = false;
    int frames = 0;
};

WindowLoop::WindowLoop(Window& window, Engine& engine, LoopOptions options)
    : window_(window), engine_(engine), options_(options), showFps_(options.showFrameRate) {}

// Developer keys are taken before the caller's hook sees them. Returning true keeps the key from
// the game.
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
    // Frame compares this deadline with the same real clock, so a notice also runs out while the
    // game is paused.
    noticeUntil_ = FrameClock::Now() + seconds;
}

int WindowLoop::Run() {
    Start();
    while (Frame()) {
    }
    Finish();
    return 0;
}

void WindowLoop::Start() {
    window_.MakeCurrent();
    running_ = std::make_shared<Running>(window_, window_.RefreshRate());
    // Both hooks capture this, so the loop must stay at its address while running_ lives. They
    // look up the caller's hook at each call, so replacing it mid-run works.
    running_->pump.SetKeyHook([this](KeyCode key) { return OnKey(key); });
    running_->pump.SetPointerHook(
        [this](const PointerInput& input) { return pointerHook_ && pointerHook_(input); });
    gpu::GpuRenderer& renderer = gpu::GpuRenderer::Get();
    const glm::ivec2 drawable = window_.DrawableSize();
    renderer.AttachToWindow(drawable.x, drawable.y);
    if (options_.sound) {
        running_->audio = &AudioOutput::Get();
        running_->audio->Open();
    }
}

bool WindowLoop::Frame() {
    Running& r = *running_;
    gpu::GpuRenderer& renderer = gpu::GpuRenderer::Get();
    const PumpResult events = r.pump.Pump();
    if (events.resized) {
        const glm::ivec2 size = window_.DrawableSize();
        renderer.Resize(size.x, size.y);
    }
    if (events.quit || engine_.QuitRequested())
        return false;
    if (r.pump.Minimized()) {
        // Nothing to show: sleep on the event queue instead of spinning.
        if (!r.suspended && r.audio)
            r.audio->SetSuspended(true);
        // The flag makes SetSuspended run once per change instead of on every pass.
        r.suspended = true;
#ifndef __EMSCRIPTEN__
        // A null event leaves whatever woke the wait in the queue for the next Pump. The 100 ms
        // limit keeps QuitRequested checked even when no event arrives.
        SDL_WaitEventTimeout(nullptr, 100);
#endif
        // Returning here skips the count at the end, so minimized passes do not use up maxFrames.
        return true;
    }
    if (r.suspended && r.audio)
        r.audio->SetSuspended(false);
    r.suspended = false;

    const double delta = r.clock.Tick();
    // Observe is not reached while paused, so those frames cannot change the quality.
    if (options_.adaptQuality && !paused_ && r.governor.Observe(FrameClock::Now(), delta)) {
        renderer.SetQuality(r.governor.Quality());
        Log::Info(r.governor.Message());
    }
    if (frameHook_)
        frameHook_(FrameClock::Now());
    const bool noticing = !notice_.empty() && FrameClock::Now() < noticeUntil_;
    if (noticing) {
        renderer.SetOverlayText(notice_ + (paused_ ? "\nPAUSED (P)" : ""));
    } else if (showFps_) {
        const double now = FrameClock::Now();
        // Rebuilding about four times a second keeps the numbers readable. An empty overlay is
        // filled at once, without waiting out the quarter second.
        if (r.shownAt < 0.0 || now - r.shownAt > 0.25 || renderer.OverlayText().empty()) {
            r.shownAt = now;
            const gpu::RenderStats& s = renderer.Stats();
            renderer.SetOverlayText(
                fmt::format("{:.0f} fps  {:.1f} ms\nrender cpu {:.2f} ms  draws {}  meshes {}{}",
                            r.clock.AverageFps(),
                            r.clock.AverageFps() > 0 ? 1000.0 / r.clock.AverageFps() : 0.0,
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
    // A granted vsync may still not block: on a 60 Hz display, an average above 78 fps makes the
    // clock wait below as well.
    window_.Swap();
#ifndef __EMSCRIPTEN__
    // Where swapping does not wait for the display, the clock keeps the pace (the browser
    // paces its own frames).
    if (!window_.VsyncActive() || r.clock.AverageFps() > r.refresh * 1.3)
        r.clock.WaitForNextFrame();
#endif
    // With maxFrames 3, the third frame is still drawn and swapped before this returns false.
    if (options_.maxFrames > 0 && ++r.frames >= options_.maxFrames)
        return false;
    return true;
}

void WindowLoop::Finish() {
    // The engine quits before the sound closes, so quit callbacks still run with the device open.
    engine_.Quit();
    if (running_ && running_->audio)
        running_->audio->Close();
    running_.reset();
}

#ifdef __EMSCRIPTEN__
namespace {

struct BrowserLoop {
    std::shared_ptr<void> owner;
    // A plain pointer: owner must keep its target alive.
    WindowLoop* loop = nullptr;
};

void BrowserFrame(void* arg) {
    auto* state = static_cast<BrowserLoop*>(arg);
    if (!state->loop->Frame()) {
        // Cancel first, so the browser cannot call again with a deleted state. Finish must precede
        // the delete, which may destroy the loop.
        emscripten_cancel_main_loop();
        state->loop->Finish();
        delete state;  // the owner goes with it: window, engine and loop
    }
}

}  // namespace

int WindowLoop::RunHosted(std::shared_ptr<void> owner, WindowLoop& loop) {
    loop.Start();
    // No simulated infinite loop: its unwinding would run the destructors of the caller's
    // locals while the browser still calls Frame. The page keeps the runtime alive instead.
    emscripten_set_main_loop_arg(BrowserFrame, new BrowserLoop{std::move(owner), &loop}, 0, 0);
    return 0;
}
#else
int WindowLoop::RunHosted(std::shared_ptr<void> owner, WindowLoop& loop) {
    const int status = loop.Run();
    // The loop may be gone after this, so nothing below may touch it.
    owner.reset();
    return status;
}
#endif

}  // namespace ck::platform
