#pragma once
// Named input axes ("Horizontal", "Vertical", "Mouse X", ...). Several entries may share a
// name (keys and a stick); reading the name gives the entry of largest magnitude.
//
// Key entries move toward their target at `sensitivity` units per second and fall back to 0
// at `gravity` units per second; with `snap` a press of the opposite direction starts from
// 0. Raw reads give -1, 0 or 1 for keys and the stick value for sticks.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/devices.hpp"

namespace ck {

enum class InputAxisType : int { KeyOrMouseButton, MouseMovement, JoystickAxis };

struct InputAxis {
    std::string name;
    InputAxisType type = InputAxisType::KeyOrMouseButton;
    KeyCode negativeButton = KeyCode::None;
    KeyCode positiveButton = KeyCode::None;
    KeyCode altNegativeButton = KeyCode::None;
    KeyCode altPositiveButton = KeyCode::None;
    float gravity = 3.0f;
    float dead = 0.001f;
    float sensitivity = 3.0f;
    bool snap = true;
    bool invert = false;
    // Movement and stick entries: 0 = x, 1 = y; 2 = the scroll wheel (movement only).
    int axis = 0;
};

class InputAxes {
  public:
    InputAxes();  // the default set

    // The default entries: "Horizontal" and "Vertical" from arrows, WASD and the left stick
    // (gamepad or joystick), "Mouse X", "Mouse Y" and "Mouse ScrollWheel".
    static std::vector<InputAxis> Defaults();

    void Add(InputAxis axis);
    // Replaces every entry (and their smoothed values).
    void SetAll(std::vector<InputAxis> axes);
    const std::vector<InputAxis>& All() const { return axes_; }
    bool Has(std::string_view name) const;

    // Advances the smoothed values by one frame of `dt` real seconds.
    void Update(const KeyboardState& keys, const MouseState& mouse, const GamepadState& gamepad,
                const JoystickState& joystick, bool gamepadConnected, bool joystickConnected,
                float dt);
    void Reset();

    // ArgumentError "Input Axis NAME is not setup." for unknown names.
    float Get(std::string_view name) const;
    float GetRaw(std::string_view name) const;

  private:
    std::vector<InputAxis> axes_;
    std::vector<float> value_;  // smoothed, per entry
    std::vector<float> raw_;    // per entry
};

}  // namespace ck
