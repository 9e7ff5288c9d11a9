/*
 * Keeps an event's values in a vector that is searched from the front, so the order of insertion
 * survives, and names stay unique because a match is overwritten instead of appended.
 */
#include "engine/sdk/analytics_parameters.hpp"

namespace ck::sdk {

void AnalyticsParameters::Add(std::string_view name, AnalyticsValue value) {
    for (Entry& entry : entries_) {
        if (entry.first == name) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::string(name), std::move(value));
}

// The pointer aims into the vector, so a later Add that grows it, or a Clear, leaves it dangling.
const AnalyticsValue* AnalyticsParameters::Find(std::string_view name) const {
    for (const Entry& entry : entries_)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

std::vector<std::string> AnalyticsParameters::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& entry : entries_)
        names.push_back(entry.first);
    return names;
}

std::string ToString(const AnalyticsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return std::to_string(*number);
    // Only bool is left of the variant's three alternatives here.
    return std::get<bool>(value) ? "true" : "false";
}

}  // namespace ck::sdk
