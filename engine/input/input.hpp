#pragma once
// Input as game code reads it, for the current frame of the current engine.
//
// Positions are screen pixels with the origin at the bottom-left and y up. "This frame"
// means since the previous frame's input update. Reads go to the engine's InputSystem
// (created on first use).
#include <string_view>

#include "engine/input/devices.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/touch.hpp"
#include "engine/math/types.hpp"

namespace ck {

class InputSystem;

class Input {
  public:
    static InputSystem& System();

    // --- Keyboard. ---
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Any key or mouse button held / pressed this frame.
    static bool AnyKey();
    static bool AnyKeyDown();

    // --- Mouse: buttons 0 (left), 1 (right), 2 (middle); ArgumentOutOfRangeError else. ---
    static Vector3 MousePosition();  // z is 0
    static Vector2 MouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // --- Touch. ---
    static int TouchCount();
    // IndexOutOfRangeError outside 0..TouchCount()-1.
    static Touch GetTouch(int index);

    // --- Named axes: ArgumentError "Input Axis NAME is not setup." for unknown names. ---
    static float GetAxis(std::string_view axisName);
    static float GetAxisRaw(std::string_view axisName);

    // --- The primary pointer: the first touch while a finger is on the screen, the mouse
    // and its left button otherwise. ---
    static bool PrimaryPointerDown();     // went down this frame
    static bool PrimaryPointerUp();       // went up this frame
    static bool PrimaryPointerPressed();  // is down
    static Vector2 PrimaryPointerPosition();

    // --- Gamepad and joystick. ---
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    static Vector2 GetStick(Stick stick);

    // --- Settings (see InputSystem). ---
    static bool SimulateTouchWithMouse();
    static void SetSimulateTouchWithMouse(bool on);
    static bool SimulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool on);
};

}  // namespace ck
