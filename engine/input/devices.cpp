/*
 * Registers the device, touch and button types with the type registry under their "Engine." names,
 * and holds the two device helpers too large for the header. The registered names and numbers are
 * a second copy of the enum declarations, so a change to an enumerator has to be made in both
 * places.
 */
#include "engine/input/devices.hpp"

#include "engine/core/type_registry.hpp"

namespace ck {

// The numbers are the values a name stands for in the registry, so they have to equal the
// enumerators' own values.
CK_REGISTER_ENUM(TouchPhase, "Engine.TouchPhase",
                 {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
CK_REGISTER_RECORD(Touch, "Engine.Touch") {
    type.Field("fingerId", &Touch::fingerId)
        .Field("position", &Touch::position)
        .Field("deltaPosition", &Touch::deltaPosition)
        .Field("phase", &Touch::phase);
}

CK_REGISTER_ENUM(
    DeviceType, "Engine.DeviceType",
    {{"Keyboard", 0}, {"Mouse", 1}, {"Touchscreen", 2}, {"Gamepad", 3}, {"Joystick", 4}});
CK_REGISTER_RECORD(InputDevice, "Engine.InputDevice") {
    type.Field("type", &InputDevice::type)
        .Field("deviceId", &InputDevice::deviceId)
        .Field("layout", &InputDevice::layout);
}

// These numbers are also the bit positions in GamepadState::buttons, which holds
// kGamepadButtonCount bits; a new button needs that count raised as well.
CK_REGISTER_ENUM(GamepadButton, "Engine.GamepadButton",
                 {{"South", 0},
                  {"East", 1},
                  {"West", 2},
                  {"North", 3},
                  {"LeftShoulder", 4},
                  {"RightShoulder", 5},
                  {"LeftTrigger", 6},
                  {"RightTrigger", 7},
                  {"Start", 8},
                  {"Select", 9},
                  {"LeftStickPress", 10},
                  {"RightStickPress", 11},
                  {"DpadUp", 12},
                  {"DpadDown", 13},
                  {"DpadLeft", 14},
                  {"DpadRight", 15}});
CK_REGISTER_ENUM(Stick, "Engine.Stick", {{"GamepadLeft", 0}, {"GamepadRight", 1}, {"Joystick", 2}});

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
const char* DeviceLayoutName(DeviceType type) {
    switch (type) {
        case DeviceType::Keyboard:
            return "Keyboard";
        case DeviceType::Mouse:
            return "Mouse";
        case DeviceType::Touchscreen:
            return "Touchscreen";
        case DeviceType::Gamepad:
            return "Gamepad";
        case DeviceType::Joystick:
            return "Joystick";
    }
    // Reached only when type holds a number outside the enumerators, for example after a cast from
    // an int.
    return "";
}

// Built from the held bits, so it lasts as long as the press. Opposite directions cancel: left and
// right together give x = 0. Diagonals are not normalised, so up and right give (1, 1), with a
// length of about 1.41.
Vector2 GamepadState::Dpad() const {
    auto held = [&](GamepadButton b) { return buttons.held[static_cast<std::size_t>(b)]; };
    Vector2 v{0.0f, 0.0f};
    if (held(GamepadButton::DpadRight))
        v.x += 1.0f;
    if (held(GamepadButton::DpadLeft))
        v.x -= 1.0f;
    if (held(GamepadButton::DpadUp))
        v.y += 1.0f;
    if (held(GamepadButton::DpadDown))
        v.y -= 1.0f;
    return v;
}

}  // namespace ck
