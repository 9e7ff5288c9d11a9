#pragma once
// Constant-time "is this component a T?" for the lookups that run every frame.
//
// Every C++ type of an attached component gets a small dense number (its type slot). For
// each type T that code asks for, a table indexed by slot remembers the answer: not a T, or
// a T at this offset from the Component. The first question for a pair is answered by the
// compiler's own cast and remembered; every later one is two loads and a compare. The answer
// is exact for any T, registered or not (interfaces included): a complete object's base
// offsets are fixed by its type.
//
// Single-threaded, like the rest of the engine.
#include <cstdint>
#include <typeinfo>

namespace ck {

class Component;

namespace detail {

// The slot of a component's dynamic C++ type (1, 2, ...; 0 means "not yet known").
std::uint32_t ComponentTypeSlot(const std::type_info& type);

// The slot of T itself, looked up once.
template <class T>
std::uint32_t ComponentTypeSlotOf() {
    static const std::uint32_t slot = ComponentTypeSlot(typeid(T));
    return slot;
}

// One table per looked-up type; trivially destructible so that lookups from static
// destructors stay safe.
struct CastTable {
    std::int32_t* offsets = nullptr;
    std::uint32_t size = 0;
};
inline constexpr std::int32_t kCastUnknown = INT32_MIN;
inline constexpr std::int32_t kCastNone = INT32_MIN + 1;

template <class T>
inline CastTable gCastTable;

// Remembers `offset` for `slot` in `table`, growing it as needed.
void RememberCast(CastTable& table, std::uint32_t slot, std::int32_t offset);

}  // namespace detail
}  // namespace ck
