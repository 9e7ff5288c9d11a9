#pragma once
// The parameters of one analytics event: named values (string, 32-bit integer or bool) that
// keep the order in which they were added.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ck::sdk {

using AnalyticsValue = std::variant<std::string, std::int32_t, bool>;

class AnalyticsParameters {
  public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    // Adds a value at the end; a name already present keeps its place and takes the new value.
    void Add(std::string_view name, AnalyticsValue value);
    void Add(std::string_view name, const char* value) { Add(name, std::string(value)); }
    void Clear() { entries_.clear(); }

    const AnalyticsValue* Find(std::string_view name) const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }

    // The names in order.
    std::vector<std::string> Names() const;

  private:
    std::vector<Entry> entries_;
};

// "level_count=1": how a value reads in log lines and summaries.
std::string ToString(const AnalyticsValue& value);

}  // namespace ck::sdk
