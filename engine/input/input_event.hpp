#pragma once
// One change fed to the input system: by a backend, an input script or code. The system
// queues them and applies them at the next OnInput, in order; the recorder writes them
// back out as a script.
#include <string>

#include "engine/input/devices.hpp"
#include "engine/math/types.hpp"

namespace ck {

enum class InputEventType : int {
    KeyDown,
    KeyUp,
    MouseMove,     // position
    MouseDown,     // button
    MouseUp,       // button
    Scroll,        // value: wheel steps
    TouchBegin,    // fingerId, position
    TouchMove,     // fingerId, position
    TouchEnd,      // fingerId, position
    TouchCancel,   // fingerId
    StickMove,     // stick, value
    GamepadDown,   // gamepadButton
    GamepadUp,     // gamepadButton
    TriggerMove,   // gamepadButton (LeftTrigger or RightTrigger), amount
    JoystickDown,  // button
    JoystickUp,    // button
};

struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    KeyCode key = KeyCode::None;
    int button = 0;  // mouse or joystick button
    int fingerId = 0;
    Vector2 position{0.0f, 0.0f};
    Vector2 value{0.0f, 0.0f};
    Stick stick = Stick::GamepadLeft;
    GamepadButton gamepadButton = GamepadButton::South;
    float amount = 0.0f;

    bool operator==(const InputEvent&) const = default;
};

// A readable one-line description, e.g. "TouchBegin finger 0 at (10, 20)".
std::string Describe(const InputEvent& event);

}  // namespace ck
