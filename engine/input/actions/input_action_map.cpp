/*
 * Owns a map's actions and applies lookup, enabling and disabling to them in the order they were
 * added. Each action is held through its own pointer, so the addresses handed out by the lookups
 * and by AddAction stay good while later actions are added, and end with the map.
 */
#include "engine/input/actions/input_action_map.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/errors.hpp"
#include "engine/input/actions/action_text.hpp"

namespace ck {
using input_text::SameText;

InputActionMap::InputActionMap(InputActionAsset* asset, std::string name, std::string id)
    : asset_(asset), name_(std::move(name)), id_(std::move(id)) {}

// This body runs before any member is destroyed, so the actions are disabled while the map and its
// bindings still exist.
InputActionMap::~InputActionMap() {
    for (const auto& a : actions_)
        a->DisableSilently();
}

std::vector<InputAction*> InputActionMap::Actions() const {
    std::vector<InputAction*> out;
    out.reserve(actions_.size());
    for (const auto& a : actions_)
        out.push_back(a.get());
    return out;
}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    for (const auto& a : actions_) {
        // The first match in insertion order wins. Ids compare exactly, and the empty-id test
        // keeps an empty search text from matching actions without one.
        if (SameText(a->Name(), nameOrId) || (!a->Id().empty() && a->Id() == nameOrId))
            return a.get();
    }
    if (throwIfNotFound)
        throw ArgumentError("Cannot find action '" + std::string(nameOrId) + "' in map '" + name_ +
                            "'");
    return nullptr;
}

void InputActionMap::Enable() {
    for (const auto& a : actions_)
        a->Enable();
}

void InputActionMap::Disable() {
    for (const auto& a : actions_)
        a->Disable();
}

// A map without actions reports false.
bool InputActionMap::Enabled() const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [](const auto& a) { return a->Enabled(); });
}

InputAction& InputActionMap::AddAction(std::string name, InputActionType type, std::string id,
                                       std::string expectedControlType) {
    actions_.push_back(std::make_unique<InputAction>(*this, std::move(name), type, std::move(id),
                                                     std::move(expectedControlType)));
    return *actions_.back();
}

}  // namespace ck
