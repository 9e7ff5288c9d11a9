/*
 * Matches a control scheme's device requirements against a list of connected devices. The
 * requirement list is read as consecutive groups of alternatives, and a greedy pass gives each
 * group the first fitting device that no earlier group has claimed. SupportsDevices runs the same
 * pass and keeps only whether it succeeded, so the two answers cannot disagree.
 */
#include "engine/input/actions/input_control_scheme.hpp"

#include <algorithm>

#include "engine/input/actions/input_control.hpp"

namespace ck {

bool InputControlScheme::SupportsDevices(const std::vector<InputDevice>& available) const {
    return PickDevicesFrom(available).has_value();
}

// Order matters on both sides: earlier groups claim devices first, and within a group the first
// requirement that finds a device wins. An empty requirement list gives an engaged but empty
// result, which counts as supported.
std::optional<std::vector<InputDevice>> InputControlScheme::PickDevicesFrom(
    const std::vector<InputDevice>& available) const {
    std::vector<InputDevice> picked;
    // Claims one device for a requirement. A path that does not parse counts as unmet, and a
    // device already in picked is skipped, so two "<Gamepad>" groups need two unequal gamepads.
    auto take = [&](const InputControlSchemeDeviceRequirement& r) {
        auto layout = ParseDeviceLayout(r.devicePath);
        if (!layout)
            return false;
        for (const InputDevice& d : available) {
            if (LayoutMatches(*layout, d.type) &&
                std::find(picked.begin(), picked.end(), d) == picked.end()) {
                picked.push_back(d);
                return true;
            }
        }
        return false;
    };
    std::size_t i = 0;
    // A leading isOR has nothing to join and simply starts the first group. For A, B (isOR), C the
    // groups are [0, 2) and [2, 3).
    while (i < devices.size()) {
        // One group: this requirement and the isOR ones after it.
        std::size_t end = i + 1;
        while (end < devices.size() && devices[end].isOR)
            ++end;
        bool met = false;
        bool allOptional = true;
        // The loop runs on after a match only to finish allOptional; the met test stops a second
        // alternative from claiming a device too.
        for (std::size_t k = i; k < end; ++k) {
            allOptional = allOptional && devices[k].isOptional;
            if (!met && take(devices[k]))
                met = true;
        }
        if (!met && !allOptional)
            return std::nullopt;
        i = end;
    }
    return picked;
}

}  // namespace ck
