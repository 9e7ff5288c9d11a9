/*
 * Registers the input event types and renders an event as one line of text. Describe switches on
 * the event's type and prints only the fields that type uses, so stale values in the others do not
 * show. Names of sticks and gamepad buttons come from the type registry, which ties the text to
 * the names registered for those enums.
 */
#include "engine/input/input_event.hpp"

#include <fmt/format.h>

#include "engine/core/type_registry.hpp"

namespace ck {

// A new event type needs an entry here and a case in Describe; without the case its text falls
// back to a bare "InputEvent".
CK_REGISTER_ENUM(InputEventType, "Engine.InputEventType",
                 {{"KeyDown", 0},
                  {"KeyUp", 1},
                  {"MouseMove", 2},
                  {"MouseDown", 3},
                  {"MouseUp", 4},
                  {"Scroll", 5},
                  {"TouchBegin", 6},
                  {"TouchMove", 7},
                  {"TouchEnd", 8},
                  {"TouchCancel", 9},
                  {"StickMove", 10},
                  {"GamepadDown", 11},
                  {"GamepadUp", 12},
                  {"TriggerMove", 13},
                  {"JoystickDown", 14},
                  {"JoystickUp", 15}});

// One record serves every event type, so all fields are registered whichever of them a given event
// uses.
CK_REGISTER_RECORD(InputEvent, "Engine.InputEvent") {
    type.Field("type", &InputEvent::type)
        .Field("key", &InputEvent::key)
        .Field("button", &InputEvent::button)
        .Field("fingerId", &InputEvent::fingerId)
        .Field("position", &InputEvent::position)
        .Field("value", &InputEvent::value)
        .Field("stick", &InputEvent::stick)
        .Field("gamepadButton", &InputEvent::gamepadButton)
        .Field("amount", &InputEvent::amount);
}

namespace {
// Looks up the registered name of an enum value. If the enum is not registered, or the value has
// no name, it gives the number instead: 99 as a GamepadButton prints as "99". Callers thus get
// usable text without handling an error.
template <class E>
std::string NameOf(E value) {
    if (const EnumInfo* info = FindEnum(typeid(E))) {
        if (const std::string* name = info->NameOf(static_cast<std::int64_t>(value)))
            return *name;
    }
    return std::to_string(static_cast<int>(value));
}
}  // namespace

std::string Describe(const InputEvent& e) {
    // The g format drops trailing zeros and keeps six significant digits, so (10, 0.5) prints as
    // written but 1234.567 becomes 1234.57. The text is for reading and may not restore the exact
    // floats.
    auto vec = [](Vector2 v) { return fmt::format("({:g}, {:g})", v.x, v.y); };
    switch (e.type) {
        case InputEventType::KeyDown:
            return fmt::format("KeyDown {}", KeyCodeName(e.key));
        case InputEventType::KeyUp:
            return fmt::format("KeyUp {}", KeyCodeName(e.key));
        case InputEventType::MouseMove:
            return "MouseMove to " + vec(e.position);
        case InputEventType::MouseDown:
            return fmt::format("MouseDown button {}", e.button);
        case InputEventType::MouseUp:
            return fmt::format("MouseUp button {}", e.button);
        case InputEventType::Scroll:
            return "Scroll " + vec(e.value);
        case InputEventType::TouchBegin:
            return fmt::format("TouchBegin finger {} at {}", e.fingerId, vec(e.position));
        case InputEventType::TouchMove:
            return fmt::format("TouchMove finger {} to {}", e.fingerId, vec(e.position));
        case InputEventType::TouchEnd:
            return fmt::format("TouchEnd finger {} at {}", e.fingerId, vec(e.position));
        // A cancelled touch uses no position, so none is printed.
        case InputEventType::TouchCancel:
            return fmt::format("TouchCancel finger {}", e.fingerId);
        case InputEventType::StickMove:
            // For example, "StickMove GamepadLeft to (0.5, -1)".
            return fmt::format("StickMove {} to {}", NameOf(e.stick), vec(e.value));
        case InputEventType::GamepadDown:
            return "GamepadDown " + NameOf(e.gamepadButton);
        case InputEventType::GamepadUp:
            return "GamepadUp " + NameOf(e.gamepadButton);
        case InputEventType::TriggerMove:
            // Prints the analogue amount, where GamepadDown and GamepadUp print only the button.
            return fmt::format("TriggerMove {} to {:g}", NameOf(e.gamepadButton), e.amount);
        case InputEventType::JoystickDown:
            return fmt::format("JoystickDown button {}", e.button);
        case InputEventType::JoystickUp:
            return fmt::format("JoystickUp button {}", e.button);
    }
    // Reached only when type holds a number that matches no enumerator.
    return "InputEvent";
}

}  // namespace ck
