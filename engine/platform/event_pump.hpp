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

// A mouse press or a wheel turn, in screen pixels (origin bottom-left), shown to a tool
// before the game.
struct PointerInput {
    enum class Kind { Press, Wheel };
    Kind kind = Kind::Press;
    Vector2 position{0.0f};
    int button = 0;      // 0 left, 1 right, 2 middle (presses)
    float wheel = 0.0f;  // notches, positive away from the user (wheel turns)
};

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

    // Sees every mouse press and wheel turn before the game does; returning true keeps it
    // (and a press's release) from the game, e.g. clicks on a tool's panel.
    using PointerHook = std::function<bool(const PointerInput& input)>;
    void SetPointerHook(PointerHook hook) { pointerHook_ = std::move(hook); }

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
    PointerHook pointerHook_;
    std::vector<KeyCode> swallowed_;  // their releases stay ours too
    std::vector<Uint8> swallowedButtons_;
    Vector2 mouse_{0.0f};  // where the mouse was last seen, screen pixels
    bool focused_ = true;
    bool minimized_ = false;
};

}  // namespace ck::platform
