#include "engine/math/rotation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.hpp"
#include "engine/math/vector.hpp"

namespace ck {

namespace {

constexpr double kPiD = 3.14159265358979323846;

// Some unit vector perpendicular to the unit vector v, horizontal when possible so that a
// half turn of a level direction happens about up.
Vector3 AnyPerpendicular(const Vector3& v) {
    Vector3 p = Vector3Up - v * glm::dot(v, Vector3Up);
    if (glm::dot(p, p) < 1e-6f)
        p = Vector3Right - v * glm::dot(v, Vector3Right);
    return glm::normalize(p);
}

// Degrees wrapped into [0, 360), never handing back 360 itself or -0.
float Wrap360(double radians) {
    double degrees = std::fmod(radians * (180.0 / kPiD), 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    float f = static_cast<float>(degrees);
    if (f >= 360.0f)
        f = 0.0f;
    return f + 0.0f;
}

}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalized(axis);
    if (n == Vector3Zero)
        return QuaternionIdentity;
    return glm::angleAxis(degrees * Deg2Rad, n);
}

Quaternion Euler(float x, float y, float z) {
    // Composed in double so a float result is as close as it can be.
    const double toRad = kPiD / 180.0;
    glm::dquat qx = glm::angleAxis(x * toRad, glm::dvec3(1, 0, 0));
    glm::dquat qy = glm::angleAxis(y * toRad, glm::dvec3(0, 1, 0));
    glm::dquat qz = glm::angleAxis(z * toRad, glm::dvec3(0, 0, 1));
    return Quaternion(qy * qx * qz);
}

Quaternion Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 EulerAngles(const Quaternion& qIn) {
    glm::dquat q(qIn.w, qIn.x, qIn.y, qIn.z);
    double len = glm::length(q);
    if (!(len > 0.0))
        return Vector3Zero;
    q /= len;
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    // With q = qy * qx * qz and half angles X, Y, Z:
    //   w + x = (cos X + sin X) cos(Y - Z)    y - z = (cos X + sin X) sin(Y - Z)
    //   w - x = (cos X - sin X) cos(Y + Z)    y + z = (cos X - sin X) sin(Y + Z)
    // Reading the sum and difference of Y and Z this way stays accurate right up to the
    // gimbal lock, where only one of them still means anything.
    const double p = std::hypot(w + x, y - z);  // sqrt(1 + sin of the x angle)
    const double m = std::hypot(w - x, y + z);  // sqrt(1 - sin of the x angle)
    const double ax = std::atan2(2.0 * (w * x - y * z), p * m);
    const double diff = std::atan2(y - z, w + x);  // (y angle - z angle) / 2
    const double sum = std::atan2(y + z, w - x);   // (y angle + z angle) / 2
    constexpr double kLock = 1e-6;                 // within ~0.0001 degrees of x = +-90
    double ay, az;
    if (m < kLock) {  // x = +90: only y - z is determined
        ay = 2.0 * diff;
        az = 0.0;
    } else if (p < kLock) {  // x = -90: only y + z is determined
        ay = 2.0 * sum;
        az = 0.0;
    } else {
        ay = sum + diff;
        az = sum - diff;
    }
    return Vector3(Wrap360(ax), Wrap360(ay), Wrap360(az));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (f == Vector3Zero)
        return QuaternionIdentity;
    Vector3 right = glm::cross(Normalized(up), f);
    float rightLength = glm::length(right);
    if (rightLength < 1e-6f)
        return FromToRotation(Vector3Forward, f);
    right /= rightLength;
    Vector3 trueUp = glm::cross(f, right);
    // Columns are where +x, +y and +z end up.
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    if (Normalized(from) == Vector3Zero || Normalized(to) == Vector3Zero) {
        return QuaternionIdentity;
    }
    // Normalised in double: near-opposite directions make 1 + cos tiny, and a float unit
    // vector's length error alone would swamp it.
    glm::dvec3 a = glm::normalize(glm::dvec3(from));
    glm::dvec3 b = glm::normalize(glm::dvec3(to));
    double d = glm::dot(a, b);
    glm::dvec3 c = glm::cross(a, b);
    if (d < 0.0 && glm::dot(c, c) < 1e-24) {  // opposite: any perpendicular axis will do
        return glm::angleAxis(Pi, AnyPerpendicular(Vector3(a)));
    }
    // Half-way form: (1 + cos, sin * axis) normalised is the rotation by the full angle.
    glm::dquat q(1.0 + d, c.x, c.y, c.z);
    return Quaternion(glm::normalize(q));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Land exactly on the target rather than on a rounded copy of it.
    if (angle == 0.0f || maxDegrees >= angle)
        return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta) {
    float currentLength = glm::length(current);
    float targetLength = glm::length(target);
    if (currentLength < 1e-6f || targetLength < 1e-6f) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    Vector3 c = current / currentLength;
    Vector3 t = target / targetLength;
    float length = std::max(0.0f, MoveTowards(currentLength, targetLength, maxMagnitudeDelta));
    float angle = std::atan2(glm::length(glm::cross(c, t)), glm::dot(c, t));
    if (maxRadiansDelta >= angle)
        return t * length;
    // Turning away stops at the opposite direction.
    float step = std::max(maxRadiansDelta, angle - Pi);
    Vector3 toward = t - c * glm::dot(c, t);
    Vector3 perpendicular =
        glm::dot(toward, toward) > 1e-12f ? glm::normalize(toward) : AnyPerpendicular(c);
    Vector3 direction = c * std::cos(step) + perpendicular * std::sin(step);
    return glm::normalize(direction) * length;
}

Quaternion SlerpUnclamped(const Quaternion& aIn, const Quaternion& bIn, float t) {
    Quaternion a = glm::normalize(aIn);
    Quaternion b = glm::normalize(bIn);
    float d = glm::dot(a, b);
    if (d < 0.0f) {  // q and -q are the same rotation: take the short way
        b = -b;
        d = -d;
    }
    if (d > 0.9995f)
        return glm::normalize(a + (b - a) * t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    Quaternion r = a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s);
    return glm::normalize(r);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = Clamp01(t);
    Quaternion b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
    return glm::normalize(a * (1.0f - t) + b * t);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    Quaternion r = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    float s = glm::length(Vector3(r.x, r.y, r.z));
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}

}  // namespace ck
