#pragma once
// Feeding input into the current engine's InputSystem: for backends, input scripts and
// tests. What is fed between frames becomes visible at the next frame's input update.
#include "engine/input/input_event.hpp"

namespace ck {

class InputFeed {
  public:
    static void Feed(const InputEvent& event);
    static void SetKey(KeyCode key, bool pressed);
    static void SetMouseButton(int button, bool pressed);
    static void SetMousePosition(Vector2 position);
    static void AddScroll(Vector2 steps);
    static void TouchBegin(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchEnd(int fingerId, Vector2 position);
    static void TouchCancel(int fingerId);
    static void SetStick(Stick stick, Vector2 value);
    static void SetGamepadButton(GamepadButton button, bool pressed);
    static void SetTrigger(GamepadButton trigger, float value);
    static void SetJoystickButton(int button, bool pressed);
};

}  // namespace ck
