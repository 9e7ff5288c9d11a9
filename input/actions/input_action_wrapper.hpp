#pragma once
// What MainInput and PlayerInput share: an action set built from a definition text the
// program carries, owned by the wrapper, with the set's operations passed straight to it,
// and the started / performed / canceled subscriptions of one callback receiver.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/input/actions/input_action_asset.hpp"

namespace ck::input {

class InputActionWrapper {
  public:
    InputActionWrapper(const InputActionWrapper&) = delete;
    InputActionWrapper& operator=(const InputActionWrapper&) = delete;
    virtual ~InputActionWrapper();

    // The action set; nullptr after Dispose.
    InputActionAsset* asset() const { return asset_.get(); }
    // Destroys the action set (its actions are disabled without notices).
    void Dispose();

    const std::optional<InputBinding>& bindingMask() const { return asset_->BindingMask(); }
    void setBindingMask(std::optional<InputBinding> mask) {
        asset_->SetBindingMask(std::move(mask));
    }
    const std::optional<std::vector<InputDevice>>& devices() const { return asset_->Devices(); }
    void setDevices(std::optional<std::vector<InputDevice>> devices) {
        asset_->SetDevices(std::move(devices));
    }
    const std::vector<InputControlScheme>& controlSchemes() const {
        return asset_->ControlSchemes();
    }
    bool Contains(const InputAction* action) const { return asset_->Contains(action); }
    // Every action of the set.
    std::vector<InputAction*> Actions() const { return asset_->AllActions(); }
    void Enable() { asset_->Enable(); }
    void Disable() { asset_->Disable(); }

  protected:
    // Builds the set; FormatError for a broken text.
    explicit InputActionWrapper(std::string_view definition);

    // The map or action by name; ArgumentError when the set has none of that name.
    InputActionMap* RequireMap(std::string_view name) const;
    InputAction* RequireAction(InputActionMap& map, std::string_view name) const;

    // Replaces the subscriptions: drops those made for the previous receiver, then, when
    // `handlers` is not empty, subscribes handlers[i] to the three notices of actions[i].
    using Handler = std::function<void(const CallbackContext&)>;
    void Resubscribe(const std::vector<InputAction*>& actions,
                     const std::vector<Handler>& handlers);
    // How many listeners the wrapper holds on its actions now.
    std::size_t SubscriptionCount() const { return subscriptions_.size(); }

  private:
    struct Subscription {
        InputAction* action;
        Event<CallbackContext>* event;
        ListenerHandle handle;
    };
    std::unique_ptr<InputActionAsset> asset_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace ck::input
