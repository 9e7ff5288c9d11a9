#pragma once
// Controls named by path ("<Touchscreen>/delta", "<Gamepad>/leftStick/x", "<Keyboard>/w")
// and the values read from them.
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/devices.hpp"
#include "engine/math/types.hpp"

namespace ck {

class InputSystem;

enum class InputControlType : int { Button, Axis, Vector2 };
const char* ControlTypeName(InputControlType type);

// A value as a control delivers it: one float (buttons 0 or 1) or a 2D vector.
struct InputValue {
    InputControlType type = InputControlType::Axis;
    Vector2 v{0.0f, 0.0f};

    float Magnitude() const;
    static InputValue Zero(InputControlType type) { return InputValue{type, {0.0f, 0.0f}}; }
    bool operator==(const InputValue&) const = default;
};

// Device layouts that a path or a control-scheme requirement may name.
enum class DeviceLayout : int { Keyboard, Mouse, Touchscreen, Gamepad, Joystick, Pointer };
// "<Joystick>" → Joystick; nullopt for anything else.
std::optional<DeviceLayout> ParseDeviceLayout(std::string_view devicePath);
// Whether a device of `type` satisfies `layout` (a pointer is a mouse or a touch screen).
bool LayoutMatches(DeviceLayout layout, DeviceType type);

// A resolved control path.
struct ControlRef {
    enum class Source : int {
        Key,
        AnyKey,
        MousePosition,
        MouseDelta,
        MouseScroll,
        MouseButton,
        TouchPosition,
        TouchDelta,
        TouchPress,
        PointerPosition,
        PointerDelta,
        PointerPress,
        GamepadLeftStick,
        GamepadRightStick,
        GamepadDpad,
        GamepadButton,
        GamepadTrigger,
        JoystickStick,
        JoystickButton,
    };
    Source source = Source::Key;
    DeviceLayout layout = DeviceLayout::Keyboard;
    int index = 0;    // key, button, trigger (0 left, 1 right) or finger (-1 = primary touch)
    int index2 = -1;  // a second key read with `index` ("shift": either shift key)
    // Part of a vector control: -1 all, 0 x, 1 y, 2 up, 3 down, 4 left, 5 right.
    int part = -1;
    InputControlType type = InputControlType::Button;
};

// Resolves a path; nullopt with `error` set for an unknown device or control.
std::optional<ControlRef> ParseControlPath(std::string_view path, std::string& error);

// The control's value in the system's current frame.
InputValue ReadControl(const InputSystem& system, const ControlRef& control);

}  // namespace ck
