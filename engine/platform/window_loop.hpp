#pragma once
// The windowed frame loop on the real clock: pump SDL events into the engine, step it by the
// measured frame time, draw, swap, and keep to the display's rate. Developer keys: F1 shows
// a frame-rate counter, P pauses the game (input and drawing go on, the scene stands still).
// Closing the window (or Engine::RequestQuit) ends the loop and runs the application-quit
// callbacks once.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/key_code.hpp"
#include "engine/platform/event_pump.hpp"

namespace ck {
class Engine;
}

namespace ck::platform {

class Window;

struct LoopOptions {
    bool showFrameRate = false;
    // F1 and P as above; off leaves both keys to the game.
    bool developerKeys = true;
    // Opens the sound device (silence when there is none).
    bool sound = true;
    // Stops after this many frames (0: run until quit), for smoke tests.
    int maxFrames = 0;
    // When frames stay slower than the display's rate, the renderer leaves out what costs
    // most (see FrameRateGovernor), saying so in the log.
    bool adaptQuality = true;
};

class WindowLoop {
  public:
    WindowLoop(Window& window, Engine& engine, LoopOptions options = {});

    // Extra keys for the caller (e.g. Escape back to a menu); returning true keeps the key
    // from the game.
    using KeyHook = std::function<bool(KeyCode key)>;
    void SetKeyHook(KeyHook hook) { hook_ = std::move(hook); }
    // Mouse presses and wheel turns for the caller (a tool's panel); returning true keeps
    // them from the game.
    using PointerHook = std::function<bool(const PointerInput& input)>;
    void SetPointerHook(PointerHook hook) { pointerHook_ = std::move(hook); }
    // Called once a frame before the engine steps, with the real time in seconds (e.g. to
    // look for edited files).
    using FrameHook = std::function<void(double now)>;
    void SetFrameHook(FrameHook hook) { frameHook_ = std::move(hook); }
    // A message over the game for `seconds` of real time (reload results, problems).
    void ShowNotice(std::string text, double seconds = 4.0);

    // Runs until the window closes or the engine asks to quit; returns the exit code (0).
    int Run();
    // The same loop a frame at a time, for hosts that own the loop (the browser): Start
    // once, Frame until it returns false, then Finish.
    void Start();
    bool Frame();
    void Finish();
    // Runs the loop the platform's way. On the desktop: Run, then drop `owner`, returning
    // the exit code. In the browser, which calls Frame once per display frame, it returns at
    // once (0) and `owner` keeps the loop, its window, its engine and whatever the hooks use
    // alive until the loop ends.
    static int RunHosted(std::shared_ptr<void> owner, WindowLoop& loop);

    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    bool ShowingFrameRate() const { return showFps_; }
    void SetShowFrameRate(bool on) { showFps_ = on; }

  private:
    bool OnKey(KeyCode key);

    Window& window_;
    Engine& engine_;
    LoopOptions options_;
    KeyHook hook_;
    PointerHook pointerHook_;
    FrameHook frameHook_;
    std::string notice_;
    double noticeUntil_ = -1.0;
    bool paused_ = false;
    bool showFps_ = false;

    // What a running loop holds between frames.
    struct Running;
    std::shared_ptr<Running> running_;
};

}  // namespace ck::platform
