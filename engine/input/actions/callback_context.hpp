#pragma once
// What an action's started / performed / canceled notice carries.
#include <string>
#include <type_traits>

#include "engine/input/actions/input_control.hpp"
#include "engine/math/types.hpp"

namespace ck {

class InputAction;

enum class InputActionPhase : int { Disabled, Waiting, Started, Performed, Canceled };

class CallbackContext {
  public:
    CallbackContext() = default;
    CallbackContext(InputAction* action, InputActionPhase phase, InputValue value,
                    std::string control, double timestamp)
        : action_(action),
          phase_(phase),
          value_(value),
          control_(std::move(control)),
          timestamp_(timestamp) {}

    // The action that sent the notice (nullptr for a default-made context).
    InputAction* Action() const { return action_; }
    InputActionPhase Phase() const { return phase_; }
    bool Started() const { return phase_ == InputActionPhase::Started; }
    bool Performed() const { return phase_ == InputActionPhase::Performed; }
    bool Canceled() const { return phase_ == InputActionPhase::Canceled; }
    // The path of the binding that drove the action, empty when none did.
    const std::string& Control() const { return control_; }
    // Unscaled seconds since the engine started.
    double Timestamp() const { return timestamp_; }

    // The value as the control's type: float for buttons and axes, Vector2 for vectors.
    // InvalidOperationError when T does not match (a canceled notice reads as zero).
    template <class T>
    T ReadValue() const;
    // Whether the value is at or past the press point (0.5).
    bool ReadValueAsButton() const;
    const InputValue& Value() const { return value_; }

  private:
    [[noreturn]] void ThrowMismatch(const char* wanted) const;

    InputAction* action_ = nullptr;
    InputActionPhase phase_ = InputActionPhase::Waiting;
    InputValue value_;
    std::string control_;
    double timestamp_ = 0.0;
};

template <>
inline float CallbackContext::ReadValue<float>() const {
    if (value_.type == InputControlType::Vector2)
        ThrowMismatch("float");
    return value_.v.x;
}

template <>
inline Vector2 CallbackContext::ReadValue<Vector2>() const {
    if (value_.type != InputControlType::Vector2)
        ThrowMismatch("Vector2");
    return value_.v;
}

template <class T>
T CallbackContext::ReadValue() const {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2>,
                  "actions deliver float or Vector2 values");
    return T{};
}

}  // namespace ck
