/*
 * Splits a binding's group text and tests a binding against a mask, itself an InputBinding whose
 * empty fields mean "don't care".
 */
#include "engine/input/actions/input_binding.hpp"

#include "engine/input/actions/action_text.hpp"

namespace ck {
using input_text::SameText;

InputBinding InputBinding::MaskByGroup(std::string group) {
    InputBinding mask;
    mask.groups = std::move(group);
    return mask;
}

std::vector<std::string> InputBinding::GroupList() const {
    std::vector<std::string> out;
    std::size_t start = 0;
    // With "A;;B" the pieces start at 0, 2 and 3 and the empty middle one is dropped; start then
    // becomes 5, past the length 4, which ends the loop. Spaces are kept.
    while (start <= groups.size()) {
        std::size_t at = groups.find(';', start);
        if (at == std::string::npos)
            at = groups.size();
        if (at > start)
            out.push_back(groups.substr(start, at - start));
        start = at + 1;
    }
    return out;
}

bool InputBinding::Matches(const InputBinding& mask) const {
    if (!mask.path.empty() && !SameText(mask.path, path))
        return false;
    // Action and id are compared exactly, unlike path and name.
    if (!mask.action.empty() && mask.action != action)
        return false;
    if (!mask.id.empty() && mask.id != id)
        return false;
    if (!mask.name.empty() && !SameText(mask.name, name))
        return false;
    // A binding without groups fails here whenever the mask names one.
    if (!mask.groups.empty()) {
        std::vector<std::string> mine = GroupList();
        bool shared = false;
        for (const std::string& g : mask.GroupList()) {
            shared = shared || std::any_of(mine.begin(), mine.end(),
                                           [&](const std::string& m) { return SameText(m, g); });
        }
        if (!shared)
            return false;
    }
    return true;
}

}  // namespace ck
