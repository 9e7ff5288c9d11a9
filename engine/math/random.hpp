#pragma once
// Seedable random numbers, identical on every platform and standard library: the generator
// (xoshiro128**, seeded through splitmix64) and every derived draw use only integer and
// basic float arithmetic, never the standard library's distributions.
//
// RandomState is a generator on its own; Random is the one shared generator of the run.
// Integer draws exclude the upper bound, real draws include both ends.
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "engine/math/color.hpp"
#include "engine/math/types.hpp"

namespace ck {

namespace detail {
// Mixed int/float arguments, e.g. Range(0, 2.5f), mean a real draw.
template <class A, class B>
concept MixedRealRange = std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
    !(std::is_integral_v<A> && std::is_integral_v<B>)&&!(std::is_same_v<A, float> &&
                                                         std::is_same_v<B, float>);
}  // namespace detail

class RandomState {
  public:
    // Everything needed to continue the sequence exactly where it was.
    struct State {
        std::uint32_t s[4] = {0, 0, 0, 0};
        bool operator==(const State&) const = default;
    };

    explicit RandomState(std::uint32_t seed = 0) { InitState(seed); }

    // Restarts the sequence; the same seed always gives the same sequence.
    void InitState(std::uint32_t seed);
    State GetState() const { return state_; }
    // Throws ArgumentError for the all-zero state, which the generator cannot leave.
    void SetState(const State& state);

    // The next raw 32 bits.
    std::uint32_t NextUInt32();

    // a <= n < b, every value equally likely. Returns a when b <= a (an empty range).
    int Range(int a, int b);
    // a <= x <= b (both ends possible); the bounds may come in either order.
    float Range(float a, float b);
    template <class A, class B>
    requires detail::MixedRealRange<A, B>
    float Range(A a, B b) { return Range(static_cast<float>(a), static_cast<float>(b)); }

    // 0 <= x <= 1, both ends possible.
    float Value();

    // Uniform over the disc / ball of radius 1 (edge included).
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    // Uniform direction: a unit vector.
    Vector3 OnUnitSphere();
    // Uniform over all rotations.
    Quaternion RotationUniform();
    // An opaque-by-default colour from hue, saturation, value and alpha drawn in these ranges
    // (in that order).
    Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                   float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                   float alphaMin = 1.0f, float alphaMax = 1.0f);

  private:
    // Uniform in [-1, 1], from 24 random bits.
    float Signed();

    State state_;
};

// The run's shared generator. It starts as if InitState(0) had been called; the program seeds
// it once at start-up (or from a replay's seed).
class Random {
  public:
    static RandomState& Global();

    static void InitState(std::uint32_t seed) { Global().InitState(seed); }
    static RandomState::State GetState() { return Global().GetState(); }
    static void SetState(const RandomState::State& state) { Global().SetState(state); }

    // a <= n < b; returns a when b <= a.
    static int Range(int a, int b) { return Global().Range(a, b); }
    // a <= x <= b.
    static float Range(float a, float b) { return Global().Range(a, b); }
    template <class A, class B>
    requires detail::MixedRealRange<A, B>
    static float Range(A a, B b) {
        return Global().Range(static_cast<float>(a), static_cast<float>(b));
    }
    // 0 <= x <= 1.
    static float Value() { return Global().Value(); }
    static Vector2 InsideUnitCircle() { return Global().InsideUnitCircle(); }
    static Vector3 InsideUnitSphere() { return Global().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Global().OnUnitSphere(); }
    static Quaternion RotationUniform() { return Global().RotationUniform(); }
    static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                          float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                          float alphaMin = 1.0f, float alphaMax = 1.0f) {
        return Global().ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax,
                                 alphaMin, alphaMax);
    }
};

}  // namespace ck
