#pragma once
// A control scheme: a named binding group and the devices it needs.
//
// Requirements are read in order; one with isOR joins the one before it, so "A, B (isOR)"
// means A or B. Each resulting group must be met by a device of its own unless all its
// members are optional.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/devices.hpp"

namespace ck {

struct InputControlSchemeDeviceRequirement {
    std::string devicePath;  // "<Joystick>", "<Keyboard>", ...
    bool isOptional = false;
    bool isOR = false;

    bool operator==(const InputControlSchemeDeviceRequirement&) const = default;
};

struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
    std::vector<InputControlSchemeDeviceRequirement> devices;

    bool operator==(const InputControlScheme&) const = default;

    // Whether `available` meets every required device.
    bool SupportsDevices(const std::vector<InputDevice>& available) const;
    // The devices of `available` that the scheme uses (one per met requirement), or nullopt
    // when a required device is missing.
    std::optional<std::vector<InputDevice>> PickDevicesFrom(
        const std::vector<InputDevice>& available) const;
};

}  // namespace ck
