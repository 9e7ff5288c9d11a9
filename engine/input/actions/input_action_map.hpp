#pragma once
// A named group of actions with their bindings, enabled and disabled together.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/actions/input_action.hpp"
#include "engine/input/actions/input_binding.hpp"
#include "engine/input/devices.hpp"

namespace ck {

class InputActionAsset;

class InputActionMap {
  public:
    InputActionMap(InputActionAsset* asset, std::string name, std::string id);
    ~InputActionMap();
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Id() const { return id_; }
    InputActionAsset* Asset() const { return asset_; }

    std::vector<InputAction*> Actions() const;
    const std::vector<InputBinding>& Bindings() const { return bindings_; }
    // By name (without case) or id; nullptr, or ArgumentError with throwIfNotFound.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;

    void Enable();
    void Disable();
    // True while any of its actions is enabled.
    bool Enabled() const;

    // Only bindings passing the mask count (together with the asset's mask).
    const std::optional<InputBinding>& BindingMask() const { return bindingMask_; }
    void SetBindingMask(std::optional<InputBinding> mask) { bindingMask_ = std::move(mask); }
    // Only controls of these devices count (together with the asset's list).
    const std::optional<std::vector<InputDevice>>& Devices() const { return devices_; }
    void SetDevices(std::optional<std::vector<InputDevice>> devices) {
        devices_ = std::move(devices);
    }

    // --- Building (the asset). ---
    InputAction& AddAction(std::string name, InputActionType type, std::string id,
                           std::string expectedControlType);
    void SetBindings(std::vector<InputBinding> bindings) { bindings_ = std::move(bindings); }

  private:
    InputActionAsset* asset_;
    std::string name_;
    std::string id_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputBinding> bindings_;
    std::optional<InputBinding> bindingMask_;
    std::optional<std::vector<InputDevice>> devices_;
};

}  // namespace ck
