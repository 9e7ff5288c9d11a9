#include "framework/extensions/enum_extensions.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/core/object.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::framework {

CK_REGISTER_RECORD(EnumExtensions, "Brovik.Core.Extensions.EnumExtensions") {}

namespace enum_detail {

void ThrowNotAnEnum(const std::type_info& type) {
    throw ArgumentError(fmt::format("Argument {} is not an Enum", TypeNameOf(type)));
}

std::int64_t Step(const std::type_info& type, std::int64_t value, bool isUnsigned, int step) {
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(std::type_index(type));
    if (!info || info->values.empty())
        ThrowNotAnEnum(type);

    // Values stored for an unsigned type above INT64_MAX wrapped to negatives: compare them
    // as unsigned so the order stays numeric.
    auto less = [isUnsigned](std::int64_t a, std::int64_t b) {
        return isUnsigned ? static_cast<std::uint64_t>(a) < static_cast<std::uint64_t>(b) : a < b;
    };
    std::vector<std::int64_t> values;
    values.reserve(info->values.size());
    for (const auto& entry : info->values)
        values.push_back(entry.second);
    std::sort(values.begin(), values.end(), less);
    // Two names for one value are one position: otherwise Next would stop on the alias.
    values.erase(std::unique(values.begin(), values.end()), values.end());

    auto it = std::find(values.begin(), values.end(), value);
    if (it == values.end()) {
        throw ArgumentOutOfRangeError(
            fmt::format("{} is not a declared value of {}", value, info->name));
    }
    const auto count = static_cast<std::ptrdiff_t>(values.size());
    const std::ptrdiff_t index = it - values.begin();
    const std::ptrdiff_t next = ((index + step) % count + count) % count;
    return values[static_cast<std::size_t>(next)];
}

}  // namespace enum_detail
}  // namespace ck::framework
