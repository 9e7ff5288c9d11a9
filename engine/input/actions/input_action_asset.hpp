#pragma once
// An input-action set: maps of actions bound to controls, and control schemes, built
// from a definition (assets/input/input/*.inputactions.json):
//
//   {"name": "PlayerInput",
//    "maps": [{"name": "Player", "id": "…",
//              "actions": [{"name": "Move", "type": "Value", "id": "…",
//                           "expectedControlType": "Vector2", "processors": "",
//                           "interactions": ""}],
//              "bindings": [{"name": "", "id": "…", "path": "<Joystick>/stick",
//                            "interactions": "", "processors": "", "groups": "Joystick",
//                            "action": "Move", "isComposite": false,
//                            "isPartOfComposite": false}]}],
//    "controlSchemes": [{"name": "Joystick", "bindingGroup": "Joystick",
//                        "devices": [{"devicePath": "<Joystick>", "isOptional": false,
//                                     "isOR": false}]}]}
//
// The registered fields hold the definition; the maps and actions are built from them
// when the asset is loaded (FromJson, or OnLoaded through the asset database).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/json.hpp"
#include "engine/input/actions/input_action_map.hpp"
#include "engine/input/actions/input_binding.hpp"
#include "engine/input/actions/input_control_scheme.hpp"

namespace ck {

struct InputActionData {
    std::string name;
    InputActionType type = InputActionType::Value;
    std::string id;
    std::string expectedControlType;
    std::string processors;
    std::string interactions;
    bool operator==(const InputActionData&) const = default;
};

struct InputActionMapData {
    std::string name;
    std::string id;
    std::vector<InputActionData> actions;
    std::vector<InputBinding> bindings;
    bool operator==(const InputActionMapData&) const = default;
};

class InputActionAsset : public Asset {
  public:
    InputActionAsset();
    ~InputActionAsset() override;

    // --- The definition (registered fields). ---
    std::string name;
    std::vector<InputActionMapData> maps;
    std::vector<InputControlScheme> controlSchemes;

    // Parses and builds a definition. FormatError listing every problem found, each as
    // "file:line: path: message" (paths like maps/0/bindings/2/path); `file` names the text.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view text,
                                                      const std::string& file = "input actions");
    // The same from a file, named in the messages. IoError when unreadable.
    static std::unique_ptr<InputActionAsset> FromFile(const std::filesystem::path& path);
    Json ToJson() const;

    // Builds the maps from the definition fields; FormatError as FromJson (and the maps
    // built before stay). Maps built before are dropped, their actions disabled silently.
    void Build();
    void OnLoaded() override { Build(); }
    // What Build would refuse, reported at the definition's paths (the asset database
    // calls it while loading, so that problems name their file and line).
    void Validate(ReadContext& ctx) override;

    // --- The action set. ---
    std::vector<InputActionMap*> ActionMaps() const;
    // By name (without case) or id; nullptr, or ArgumentError with throwIfNotFound.
    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // "Map/Action", or an action name or id searched in every map.
    InputAction* FindAction(std::string_view path, bool throwIfNotFound = false) const;
    std::vector<InputAction*> AllActions() const;
    bool Contains(const InputAction* action) const;

    void Enable();
    void Disable();
    bool Enabled() const;

    const std::vector<InputControlScheme>& ControlSchemes() const { return controlSchemes; }
    // The index of the scheme with this name (without case), or -1.
    int FindControlSchemeIndex(std::string_view schemeName) const;

    const std::optional<InputBinding>& BindingMask() const { return bindingMask_; }
    void SetBindingMask(std::optional<InputBinding> mask) { bindingMask_ = std::move(mask); }
    const std::optional<std::vector<InputDevice>>& Devices() const { return devices_; }
    void SetDevices(std::optional<std::vector<InputDevice>> devices) {
        devices_ = std::move(devices);
    }

  private:
    std::vector<std::unique_ptr<InputActionMap>> actionMaps_;
    std::optional<InputBinding> bindingMask_;
    std::optional<std::vector<InputDevice>> devices_;
};

}  // namespace ck
