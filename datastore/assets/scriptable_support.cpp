/*
 * Builds the log messages and exceptions shared by the data assets. The logging functions return,
 * leaving the caller to stop, while the Throw functions never do, so callers can use the checked
 * pointer right after them.
 */
#include "datastore/assets/scriptable_support.hpp"

#include <fmt/format.h>

#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"

namespace ck::datastore::asset_detail {

void LogDataProtected(const Asset& asset) {
    Log::Error("Try to set data when data protected " + asset.GetName(), &asset);
}

void LogNotStorable(const Asset& asset) {
    Log::Error(asset.GetName() + " Not Storable", &asset);
}

void LogSuccess(const char* prefix, const Asset& asset) {
    Log::Info(prefix + asset.GetName(), &asset);
}

void ThrowNoData(const Asset& asset) {
    throw ArgumentError(
        fmt::format("{} '{}' cannot store none as its data", asset.TypeName(), asset.GetName()));
}

void ThrowFillMismatch(const Asset& asset, const std::any& given, const std::type_info& expected) {
    // An empty std::any is reported as "nothing", as it holds no type worth naming.
    throw InvalidCastError(fmt::format(
        "{} '{}' cannot be filled with {}: it takes {}", asset.TypeName(), asset.GetName(),
        given.has_value() ? CppTypeName(given.type()) : "nothing", CppTypeName(expected)));
}

}  // namespace ck::datastore::asset_detail
