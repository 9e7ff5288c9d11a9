/*
 * Forwards input changes to the InputSystem that Input::System() returns, the same one the Input
 * reads use. The class keeps no state here and looks the system up on every call, so a change goes
 * to whichever engine is current at that moment.
 */
#include "engine/input/input_feed.hpp"

#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"

namespace ck {

// Takes a complete event; the calls below pass the separate values instead. Arguments are handed
// on unchanged, with no range check at this level.
void InputFeed::Feed(const InputEvent& event) {
    Input::System().Feed(event);
}
void InputFeed::SetKey(KeyCode key, bool pressed) {
    Input::System().SetKey(key, pressed);
}
void InputFeed::SetMouseButton(int button, bool pressed) {
    Input::System().SetMouseButton(button, pressed);
}
void InputFeed::SetMousePosition(Vector2 position) {
    Input::System().SetMousePosition(position);
}
void InputFeed::AddScroll(Vector2 steps) {
    Input::System().AddScroll(steps);
}
void InputFeed::TouchBegin(int fingerId, Vector2 position) {
    Input::System().TouchBegin(fingerId, position);
}
void InputFeed::TouchMove(int fingerId, Vector2 position) {
    Input::System().TouchMove(fingerId, position);
}
void InputFeed::TouchEnd(int fingerId, Vector2 position) {
    Input::System().TouchEnd(fingerId, position);
}
void InputFeed::TouchCancel(int fingerId) {
    Input::System().TouchCancel(fingerId);
}
void InputFeed::SetStick(Stick stick, Vector2 value) {
    Input::System().SetStick(stick, value);
}
void InputFeed::SetGamepadButton(GamepadButton button, bool pressed) {
    Input::System().SetGamepadButton(button, pressed);
}
// Carries an analogue amount, unlike the pressed flag of SetGamepadButton, though both name their
// control with a GamepadButton.
void InputFeed::SetTrigger(GamepadButton trigger, float value) {
    Input::System().SetTrigger(trigger, value);
}
void InputFeed::SetJoystickButton(int button, bool pressed) {
    Input::System().SetJoystickButton(button, pressed);
}

}  // namespace ck
