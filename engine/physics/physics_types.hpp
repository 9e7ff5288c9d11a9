#pragma once
// Small value types of the physics API: force modes, constraint flags, trigger handling.
#include <cstdint>

namespace ck {

// How AddForce, AddTorque and friends read their vector.
enum class ForceMode : std::int32_t {
    Force = 0,           // continuous and mass-dependent (newtons), spread over the next step
    Impulse = 1,         // instantaneous and mass-dependent (newton-seconds)
    VelocityChange = 2,  // instantaneous, ignores mass (metres per second)
    Acceleration = 5,    // continuous, ignores mass (metres per second squared)
};

// Axes a rigid body may not move along (world axes) or turn about (its own axes).
enum class RigidbodyConstraints : std::int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::int32_t>(a) |
                                             static_cast<std::int32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::int32_t>(a) &
                                             static_cast<std::int32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<std::int32_t>(a) & 126);
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) {
    return a = a | b;
}
// True when every flag of `flags` is set in `value`.
constexpr bool HasConstraint(RigidbodyConstraints value, RigidbodyConstraints flags) {
    return (static_cast<std::int32_t>(value) & static_cast<std::int32_t>(flags)) ==
           static_cast<std::int32_t>(flags);
}

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction : std::int32_t {
    UseGlobal = 0,  // follow Physics::QueriesHitTriggers()
    Ignore = 1,
    Collide = 2,
};

}  // namespace ck
