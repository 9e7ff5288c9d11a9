#pragma once
// The input devices and the per-frame state of each. The input system owns one of each
// kind; backends (SDL) and input scripts change them only through the feed.
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "engine/input/key_code.hpp"
#include "engine/input/touch.hpp"
#include "engine/math/types.hpp"

namespace ck {

enum class DeviceType : int { Keyboard, Mouse, Touchscreen, Gamepad, Joystick };
inline constexpr int kDeviceTypeCount = 5;

// A connected device as action sets and control schemes see it.
struct InputDevice {
    DeviceType type = DeviceType::Keyboard;
    int deviceId = 0;
    std::string layout;  // "Keyboard", "Mouse", "Touchscreen", "Gamepad", "Joystick"

    bool operator==(const InputDevice&) const = default;
};
const char* DeviceLayoutName(DeviceType type);

enum class GamepadButton : int {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    LeftTrigger,
    RightTrigger,
    Start,
    Select,
    LeftStickPress,
    RightStickPress,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
inline constexpr int kGamepadButtonCount = 16;

// The analogue sticks a feed can set.
enum class Stick : int { GamepadLeft, GamepadRight, Joystick };

// A held/down/up triple for a set of buttons: down and up hold for one frame.
template <std::size_t N>
struct ButtonStates {
    std::bitset<N> held, down, up;
    void NewFrame() {
        down.reset();
        up.reset();
    }
    // Returns false when the button is already in that state.
    bool Set(std::size_t index, bool pressed) {
        if (held[index] == pressed)
            return false;
        held[index] = pressed;
        (pressed ? down : up)[index] = true;
        return true;
    }
};

struct KeyboardState {
    ButtonStates<kKeyCodeLimit> keys;
};

inline constexpr int kMouseButtonCount = 3;  // 0 left, 1 right, 2 middle

struct MouseState {
    Vector2 position{0.0f, 0.0f};
    Vector2 delta{0.0f, 0.0f};   // movement during this frame
    Vector2 scroll{0.0f, 0.0f};  // wheel steps during this frame
    ButtonStates<kMouseButtonCount> buttons;
};

struct GamepadState {
    Vector2 leftStick{0.0f, 0.0f};
    Vector2 rightStick{0.0f, 0.0f};
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    ButtonStates<kGamepadButtonCount> buttons;

    // The d-pad as a vector: right and up positive.
    Vector2 Dpad() const;
};

inline constexpr int kJoystickButtonCount = 16;  // button 0 is the trigger

struct JoystickState {
    Vector2 stick{0.0f, 0.0f};
    ButtonStates<kJoystickButtonCount> buttons;
};

}  // namespace ck
