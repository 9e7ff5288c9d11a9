#pragma once
// Scalar helpers every game script reaches for: clamping, interpolation, angles in degrees,
// smoothing and rounding. Angles are degrees unless a name says radians.
#include <limits>
#include <type_traits>

namespace ck {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// The first argument decides the type, so Clamp(x, 0, 1) works for a float x.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

// a + (b - a) * t with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);

// Hermite ease between from and to, t clamped to [0, 1].
float SmoothStep(float from, float to, float t);

// Steps current toward target by at most maxDelta without passing it.
// A negative maxDelta moves away from target.
float MoveTowards(float current, float target, float maxDelta);

// The shortest signed difference target - current, in (-180, 180].
float DeltaAngle(float current, float target);

// Like MoveTowards, but takes the short way round the circle.
float MoveTowardsAngle(float current, float target, float maxDelta);

// Like Lerp, but takes the short way round the circle. The result is not wrapped.
float LerpAngle(float a, float b, float t);

// Critically damped spring toward target, reaching it in roughly smoothTime seconds.
// `velocity` carries the spring's state between calls (start it at 0). The change per call
// is limited to maxSpeed * smoothTime; a deltaTime of 0 or less leaves everything unchanged.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);

// True when a and b differ only by float rounding (relative 1e-6, or a tiny absolute floor).
bool Approximately(float a, float b);

// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

// Wraps t into [0, length): Repeat(-1, 3) == 2. A length of 0 or less gives 0.
float Repeat(float t, float length);

// Bounces t between 0 and length: PingPong(4, 3) == 2, PingPong(-1, 3) == 1.
// A length of 0 or less gives 0.
float PingPong(float t, float length);

// Nearest whole number; a value exactly halfway goes to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Infinities and NaN come back unchanged.
float Round(float value);

// The integer versions saturate at the int range and give 0 for NaN.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

}  // namespace ck
