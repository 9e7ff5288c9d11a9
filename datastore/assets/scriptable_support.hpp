#pragma once
// What the data store's two asset kinds share: their log lines and their refusals.
#include <any>
#include <typeinfo>

namespace ck {
class Asset;
}

namespace ck::datastore::asset_detail {

// "Try to set data when data protected <name>" (error).
void LogDataProtected(const Asset& asset);
// "<name> Not Storable" (error).
void LogNotStorable(const Asset& asset);
// `prefix` followed by the asset's name (info), e.g. "Save Model Success: ".
void LogSuccess(const char* prefix, const Asset& asset);

// An asset always holds data: storing none is refused with ck::ArgumentError.
[[noreturn]] void ThrowNoData(const Asset& asset);
// Fill was given data of another kind: ck::InvalidCastError.
[[noreturn]] void ThrowFillMismatch(const Asset& asset, const std::any& given,
                                    const std::type_info& expected);

}  // namespace ck::datastore::asset_detail
