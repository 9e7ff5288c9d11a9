#pragma once
// Cyclic stepping through the declared values of an enumeration.
//
// C++ cannot list an enumeration's values, so the declared values are the ones registered
// with CK_REGISTER_ENUM, taken in ascending numeric order (a value declared under two names
// counts once). A type that is not a registered enumeration raises ArgumentError
// "Argument <full type name> is not an Enum"; a value that is not among the declared ones
// raises ArgumentOutOfRangeError.
#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace ck::framework {

namespace enum_detail {
// The declared value `step` places (+1 or -1) after `value`, cyclic.
std::int64_t Step(const std::type_info& type, std::int64_t value, bool isUnsigned, int step);
[[noreturn]] void ThrowNotAnEnum(const std::type_info& type);
}  // namespace enum_detail

struct EnumExtensions {
    template <class T>
    static T Next(T value) {
        return Move(value, +1);
    }
    template <class T>
    static T Prev(T value) {
        return Move(value, -1);
    }

  private:
    template <class T>
    static T Move(T value, int step) {
        if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            const std::int64_t raw = static_cast<std::int64_t>(static_cast<U>(value));
            return static_cast<T>(
                static_cast<U>(enum_detail::Step(typeid(T), raw, std::is_unsigned_v<U>, step)));
        } else {
            enum_detail::ThrowNotAnEnum(typeid(T));
        }
    }
};

}  // namespace ck::framework
