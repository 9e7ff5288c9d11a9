/*
 * Owns an action set parsed from a definition and keeps one receiver's listeners attached to it.
 * Derived classes look up their maps and actions by name when constructed, then route receiver
 * changes through Resubscribe, which records each listener's event and handle for later removal.
 */
#include "input/actions/input_action_wrapper.hpp"

#include <fmt/format.h>

#include "engine/core/errors.hpp"

namespace ck::input {

InputActionWrapper::InputActionWrapper(std::string_view definition)
    : asset_(InputActionAsset::FromJson(definition)) {}

InputActionWrapper::~InputActionWrapper() {
    Dispose();
}

void InputActionWrapper::Dispose() {
    // These records hold raw pointers into the actions, so they go before the set does.
    subscriptions_.clear();
    // Reached with no set when the destructor follows an explicit Dispose.
    if (!asset_)
        return;
    for (InputAction* action : asset_->AllActions())
        action->DisableSilently();
    asset_.reset();
}

InputActionMap* InputActionWrapper::RequireMap(std::string_view name) const {
    InputActionMap* map = asset_->FindActionMap(name);
    if (!map)
        throw ArgumentError(fmt::format("No action map '{}' in {}", name, asset_->name));
    return map;
}

InputAction* InputActionWrapper::RequireAction(InputActionMap& map, std::string_view name) const {
    InputAction* action = map.FindAction(name);
    if (!action)
        throw ArgumentError(fmt::format("No action '{}' in map '{}'", name, map.Name()));
    return action;
}

void InputActionWrapper::Resubscribe(const std::vector<InputAction*>& actions,
                                     const std::vector<Handler>& handlers) {
    for (const Subscription& s : subscriptions_)
        s.event->RemoveListener(s.handle);
    subscriptions_.clear();
    if (handlers.empty())
        return;
    // Pairs by index and stops at the shorter list; two actions with two handlers make six
    // subscriptions.
    for (std::size_t i = 0; i < actions.size() && i < handlers.size(); ++i) {
        InputAction* action = actions[i];
        for (Event<CallbackContext>* event :
             {&action->started, &action->performed, &action->canceled})
            subscriptions_.push_back(Subscription{action, event, event->AddListener(handlers[i])});
    }
}

}  // namespace ck::input
