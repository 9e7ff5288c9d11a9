#pragma once
// SDL input events into the engine's input devices, through ck::InputFeed.
//
// Positions become screen pixels (origin bottom-left, y up) of the drawable, so a high-DPI
// window reports the pixels the renderer draws. Mouse events SDL makes up from touches, and
// touches it makes up from the mouse, are dropped: the input system simulates those itself.
// Fingers get small ids (0, 1, ...) that are reused once lifted.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input/devices.hpp"
#include "engine/input/key_code.hpp"
#include "engine/math/types.hpp"

namespace ck::platform {

// The engine's key for an SDL key, if it has one (Android's back key is Escape).
std::optional<KeyCode> KeyFromSdl(SDL_Keycode key);
std::optional<GamepadButton> GamepadButtonFromSdl(Uint8 button);

class SdlInput {
  public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The drawable and window sizes used to turn SDL coordinates into screen pixels.
    void SetGeometry(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);

    // Feeds the event if it is input; returns whether it was.
    bool Handle(const SDL_Event& event);

    // Releases every key, button and finger this bridge pressed (focus lost).
    void ReleaseAll();

    // Opens the controllers already plugged in (later ones arrive as events).
    void OpenControllers();
    int OpenControllerCount() const { return static_cast<int>(controllers_.size()); }

    Vector2 ToScreen(float windowX, float windowY) const;
    Vector2 NormalizedToScreen(float x, float y) const;

  private:
    int FingerFor(SDL_FingerID id, bool create);
    void ReleaseFinger(SDL_FingerID id);
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID instance);
    void OpenJoystick(int deviceIndex);
    void CloseJoystick(SDL_JoystickID instance);
    bool IsPlainJoystick(SDL_JoystickID instance) const;

    glm::ivec2 window_{1, 1};
    glm::ivec2 drawable_{1, 1};

    struct Finger {
        SDL_FingerID sdl;
        int id;
        Vector2 position;
    };
    std::vector<Finger> fingers_;
    std::vector<KeyCode> heldKeys_;
    bool heldMouse_[kMouseButtonCount] = {false, false, false};
    std::vector<GamepadButton> heldPad_;
    Vector2 leftStick_{0.0f}, rightStick_{0.0f}, joyStick_{0.0f};

    struct Device {
        void* handle;  // SDL_GameController* or SDL_Joystick*
        SDL_JoystickID instance;
    };
    std::vector<Device> controllers_;
    std::vector<Device> joysticks_;
};

}  // namespace ck::platform
