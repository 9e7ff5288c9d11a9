/*
 * Answers the press test from the carried value's magnitude and raises the error for mismatched
 * ReadValue types.
 */
#include "engine/input/actions/callback_context.hpp"

#include <fmt/format.h>

#include "engine/core/errors.hpp"
#include "engine/input/actions/input_action.hpp"

namespace ck {

bool CallbackContext::ReadValueAsButton() const {
    return value_.Magnitude() >= 0.5f;
}

void CallbackContext::ThrowMismatch(const char* wanted) const {
    // A default-made context has no action, so the name prints empty.
    throw InvalidOperationError(fmt::format(
        "Cannot read value of type {} from control '{}' of action '{}': it delivers {}", wanted,
        control_, action_ ? action_->Name() : std::string(), ControlTypeName(value_.type)));
}

}  // namespace ck
