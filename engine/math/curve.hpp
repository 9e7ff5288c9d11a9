#pragma once
// Keyframe curves: a value over time, cubic Hermite between keys, clamped outside them.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace ck {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at this key (value per second)
    float outTangent = 0.0f;  // slope leaving this key

    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys in any order; like AddKey, a key whose time is already taken is dropped.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(const std::vector<Keyframe>& keys);

    // A straight line from (t0, v0) to (t1, v1). With t0 == t1 the curve is one key (t0, v0).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-shaped ease from (t0, v0) to (t1, v1): flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The same value from t0 to t1 (and, clamped, everywhere).
    static AnimationCurve Constant(float t0, float t1, float value);

    // Inserts the key in time order and returns its index. Returns -1 and changes nothing when
    // a key already sits at that time or the time is not a finite number.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    // Throws IndexOutOfRangeError for a bad index.
    void RemoveKey(int index);

    // The value at time t. Before the first key and after the last the end keys' values hold;
    // a single key is constant; no keys give 0. Between keys k0 and k1 this is the cubic
    // Hermite using k0's out-tangent and k1's in-tangent (scaled by the interval). An infinite
    // tangent on either side makes that interval a step that holds k0's value.
    float Evaluate(float t) const;

    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }

    bool operator==(const AnimationCurve&) const = default;

  private:
    std::vector<Keyframe> keys_;  // sorted by time, times unique
};

}  // namespace ck
