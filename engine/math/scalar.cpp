/*
 * Wraps, eases, steps and rounds single floats, giving defined results for edge inputs such as
 * empty ranges. The angle functions build on one another: Repeat wraps a difference into one turn,
 * DeltaAngle folds it into the signed short way, and MoveTowardsAngle and LerpAngle add that to
 * their start. No state is kept here; SmoothDamp's spring lives in the caller's velocity, which
 * must be passed back in at the next step.
 */
#include "engine/math/scalar.hpp"

#include <algorithm>
#include <cmath>

namespace ck {

namespace {

// Float to int without the undefined behaviour of an out-of-range cast.
int ToIntSaturated(float value) {
    if (std::isnan(value))
        return 0;
    // 2^31 is exactly representable as a float; INT_MAX is not.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    // Strictly less, because -2^31 is itself a valid int and converts exactly.
    if (value < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

float InverseLerp(float a, float b, float value) {
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

float MoveTowards(float current, float target, float maxDelta) {
    float diff = target - current;
    if (std::fabs(diff) <= maxDelta)
        return target;
    return current + Sign(diff) * maxDelta;
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 350 to 10, Repeat turns -340 into 20, which stays; from 10 to 350 it gives 340, which
    // becomes -20.
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // A negative maxDelta can never pass this test, so it falls through to MoveTowards and turns
    // away from the target.
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (!(deltaTime > 0.0f))
        return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Cheap, accurate stand-in for exp(-x) over the range a frame step covers.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Never overshoot the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    // The absolute floor matters at zero, where the relative tolerance vanishes and the strict
    // comparison would reject even two equal zeros.
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

float Repeat(float t, float length) {
    if (!(length > 0.0f))
        return 0.0f;
    float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length (e.g. a tiny negative t); keep the range half-open.
    if (r >= length || r < 0.0f)
        return 0.0f;
    return r;
}

float PingPong(float t, float length) {
    if (!(length > 0.0f))
        return 0.0f;
    float r = Repeat(t, length * 2.0f);
    // For t = 7 and length = 3, Repeat over 6 gives 1, and 3 - |1 - 3| is 1.
    return length - std::fabs(r - length);
}

float Round(float value) {
    // Beyond 2^23 every float is already whole.
    if (!std::isfinite(value) || std::fabs(value) >= 8388608.0f)
        return value;
    float down = std::floor(value);
    float frac = value - down;
    if (frac < 0.5f)
        return down;
    if (frac > 0.5f)
        return down + 1.0f;
    // An exact half: -2.5 has down = -3, which is odd, so the result is -2.
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

int RoundToInt(float value) {
    return ToIntSaturated(Round(value));
}
int FloorToInt(float value) {
    return ToIntSaturated(std::floor(value));
}
int CeilToInt(float value) {
    return ToIntSaturated(std::ceil(value));
}

}  // namespace ck
