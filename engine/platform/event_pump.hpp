#pragma once
// Drains SDL's event queue once a frame: input goes to the current engine's devices, the
// window's drawable size to ck::Screen, and quitting, focus and minimising are reported.
#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/input/key_code.hpp"
#include "engine/platform/sdl_input.hpp"

namespace ck::platform {

class Window;

struct PumpResult {
    bool quit = false;
    bool resized = false;
    bool focusLost = false;
    bool focusGained = false;
};

class EventPump {
  public:
    explicit EventPump(Window& window);

    // Sees every key press before the game does; returning true keeps it from the game
    // (developer keys such as the frame-rate counter).
    using KeyHook = std::function<bool(KeyCode key)>;
    void SetKeyHook(KeyHook hook) { keyHook_ = std::move(hook); }

    PumpResult Pump();
    // One event (Pump calls it; tests may too).
    void Handle(const SDL_Event& event, PumpResult& result);

    // Brings ck::Screen and the coordinate mapping up to date with the window.
    void SyncScreen();

    bool Focused() const { return focused_; }
    bool Minimized() const { return minimized_; }
    SdlInput& Input() { return input_; }

  private:
    Window& window_;
    SdlInput input_;
    KeyHook keyHook_;
    std::vector<KeyCode> swallowed_;  // their releases stay ours too
    bool focused_ = true;
    bool minimized_ = false;
};

}  // namespace ck::platform
