/*
 * Builds and samples keyframe curves. Constructors and factories insert through AddKey, which
 * keeps times finite, sorted and unique; Evaluate depends on that for its binary search and for
 * dividing by the gap between keys.
 */
#include "engine/math/curve.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/errors.hpp"

namespace ck {

// Of several keys with the same time, the first in the list wins.
AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys)
        AddKey(k);
}

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) {
    for (const Keyframe& k : keys)
        AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    AnimationCurve curve;
    if (t0 == t1) {
        curve.AddKey(t0, v0);
        return curve;
    }
    // The slope is the same whichever end comes first, so t0 may be greater than t1; AddKey sorts
    // the keys.
    float slope = (v1 - v0) / (t1 - t0);
    curve.AddKey(Keyframe{t0, v0, slope, slope});
    curve.AddKey(Keyframe{t1, v1, slope, slope});
    return curve;
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    AnimationCurve curve;
    // Keys added by time and value have zero tangents, which makes both ends flat.
    curve.AddKey(t0, v0);
    if (t0 != t1)
        curve.AddKey(t1, v1);
    return curve;
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return Linear(t0, value, t1, value);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A NaN time would break the ordering that the binary searches need.
    if (!std::isfinite(key.time))
        return -1;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float time) { return k.time < time; });
    if (it != keys_.end() && it->time == key.time)
        return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) {
        throw IndexOutOfRangeError("key index " + std::to_string(index) +
                                   " is outside the curve's " + std::to_string(Length()) + " keys");
    }
    keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty())
        return 0.0f;
    // NaN fails both range checks below, and the search would then return end(), which must not be
    // dereferenced.
    if (std::isnan(t))
        return t;
    if (t <= keys_.front().time)
        return keys_.front().value;
    if (t >= keys_.back().time)
        return keys_.back().value;

    // First key strictly after t; t lies inside the key range, so it has a predecessor.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    // Must come before the blend, where an infinite tangent times a zero weight would give NaN.
    // The step ends at k1's time, where k1 becomes the left key.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent))
        return k0.value;

    const float dt = k1.time - k0.time;
    // Position within the interval, 0 at k0 and below 1. Keys (0, 0) and (2, 10) with flat
    // tangents at t = 0.5 give s = 0.25, h01 = 0.15625 and a result of 1.5625.
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the 0..1 interval.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace ck
