#pragma once
// A binding of an action to a control path, as the definition file writes it. A 2D-vector
// composite is a binding with isComposite (path "2DVector") followed by its parts
// (isPartOfComposite, named "up", "down", "left", "right"); "1DAxis" has "negative" and
// "positive".
#include <string>
#include <string_view>
#include <vector>

namespace ck {

struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string interactions;
    std::string processors;
    std::string groups;  // binding groups (control schemes), separated by ';'
    std::string action;  // the action's name (or id) in its map
    bool isComposite = false;
    bool isPartOfComposite = false;

    bool operator==(const InputBinding&) const = default;

    // A mask that lets through the bindings of one group (a control scheme's bindingGroup).
    static InputBinding MaskByGroup(std::string group);
    // The groups, split at ';', without empty entries.
    std::vector<std::string> GroupList() const;
    // Whether this binding passes `mask`: every non-empty field of the mask must match
    // (groups: at least one shared group, compared without case).
    bool Matches(const InputBinding& mask) const;
};

}  // namespace ck
