/*
 * Vector counterparts of the scalar helpers, plus projection, reflection and angles. Normalizing,
 * clamping a length and stepping toward a point are each written once as a template, and the
 * Vector2 and Vector3 overloads forward to it. Lengths and distances are treated as a whole rather
 * than per component, so limits change how far a vector reaches but not its line. SmoothDamp keeps
 * its motion in the caller's velocity between steps.
 */
#include "engine/math/vector.hpp"

#include <algorithm>
#include <cmath>

namespace ck {

namespace {

// Below this length a vector has no usable direction.
constexpr float kMinLength = 1e-5f;

template <class V>
V NormalizedImpl(const V& v) {
    float length = glm::length(v);
    return length > kMinLength ? v / length : V(0.0f);
}

template <class V>
V ClampMagnitudeImpl(const V& v, float maxLength) {
    // A negative limit counts as zero and yields the zero vector. Past the early return sqr is
    // greater than zero, so the division is sound. For (3, 4) and a limit of 2, 25 exceeds 4 and
    // the scale 2 / 5 gives (1.2, 1.6).
    maxLength = std::max(0.0f, maxLength);
    float sqr = glm::dot(v, v);
    if (sqr <= maxLength * maxLength)
        return v;
    return v * (maxLength / std::sqrt(sqr));
}

template <class V>
V MoveTowardsImpl(const V& current, const V& target, float maxDistanceDelta) {
    V diff = target - current;
    float dist = glm::length(diff);
    // The zero test comes first because the step below divides by dist. A negative delta skips the
    // arrival test and gives a negative scale, which moves away from target.
    if (dist == 0.0f || (maxDistanceDelta >= 0.0f && dist <= maxDistanceDelta))
        return target;
    return current + diff * (maxDistanceDelta / dist);
}

}  // namespace

Vector2 Normalized(const Vector2& v) {
    return NormalizedImpl(v);
}
Vector3 Normalized(const Vector3& v) {
    return NormalizedImpl(v);
}

float Distance(const Vector2& a, const Vector2& b) {
    return glm::length(b - a);
}
float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(b - a);
}

Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * t;
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    return ClampMagnitudeImpl(v, maxLength);
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    return ClampMagnitudeImpl(v, maxLength);
}

Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    return MoveTowardsImpl(current, target, maxDistanceDelta);
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    return MoveTowardsImpl(current, target, maxDistanceDelta);
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& targetIn, Vector3& velocity,
                   float smoothTime, float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f))
        return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    // Clamping the magnitude keeps the pull pointed straight at the target; clamping each
    // component would bend the path.
    Vector3 change = ClampMagnitude(current - targetIn, maxSpeed * smoothTime);
    Vector3 target = current - change;

    // With omega 2, deltaTime 0.5 and no velocity, decay is about 0.368; a target 10 units away
    // gives a first step of about 2.63 and leaves a speed of about 7.37.
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 output = target + (change + temp) * decay;

    // Never overshoot the real target.
    if (glm::dot(targetIn - current, output - targetIn) > 0.0f) {
        output = targetIn;
        velocity = Vector3(0.0f);
    }
    return output;
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sqr = glm::dot(onNormal, onNormal);
    if (sqr < kMinLength * kMinLength)
        return Vector3(0.0f);
    // Dividing by the squared length lets onNormal have any usable length: (3, 4, 0) onto (2, 0,
    // 0) scales by 6 / 4 and gives (3, 0, 0).
    return onNormal * (glm::dot(v, onNormal) / sqr);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    // A normal too short to project onto removes nothing, so v comes back unchanged.
    return v - Project(v, planeNormal);
}

Vector2 Reflect(const Vector2& inDirection, const Vector2& normal) {
    // The normal must be a unit vector, as its length enters the result squared; its sign does not
    // matter. (1, -1) off (0, 1) gives (1, 1).
    return inDirection - 2.0f * glm::dot(normal, inDirection) * normal;
}
Vector3 Reflect(const Vector3& inDirection, const Vector3& normal) {
    return inDirection - 2.0f * glm::dot(normal, inDirection) * normal;
}

// atan2 of |cross| and dot stays accurate near 0 and 180 degrees, where acos of the
// normalised dot loses most of its digits.
float Angle(const Vector2& from, const Vector2& to) {
    return std::fabs(SignedAngle(from, to));
}

float Angle(const Vector3& from, const Vector3& to) {
    if (glm::dot(from, from) == 0.0f || glm::dot(to, to) == 0.0f)
        return 0.0f;
    return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * Rad2Deg;
}

float SignedAngle(const Vector2& from, const Vector2& to) {
    if (glm::dot(from, from) == 0.0f || glm::dot(to, to) == 0.0f)
        return 0.0f;
    // The cross product's sign gives the turn's direction: from +x to +y reads 90, the reverse
    // -90.
    float cross = from.x * to.y - from.y * to.x;
    return std::atan2(cross, glm::dot(from, to)) * Rad2Deg;
}

}  // namespace ck
