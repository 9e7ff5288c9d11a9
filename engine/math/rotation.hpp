#pragma once
// Rotations as quaternions, in the engine's left-handed frame (x right, y up, z forward).
//
// A positive angle about an axis turns the next axis toward the one after: about y, forward
// turns toward right; about x, up toward forward; about z, right toward up. `a * b` applies b
// first, and `q * v` rotates v. Angles are degrees except where a name says radians.
#include "engine/math/types.hpp"
// glm lets a Vector3 convert silently to a Quaternion (read as Euler radians), so a call like
// Angle(v1, v2) must always see the vector overloads next to the quaternion ones.
#include "engine/math/vector.hpp"

namespace ck {

// Rotation of `degrees` about `axis` (any length; a zero axis gives identity).
Quaternion AngleAxis(float degrees, const Vector3& axis);

// Euler angles in degrees, applied z first, then x, then y: Euler(x, y, z) == qy * qx * qz.
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);

// The Euler angles of q, each in [0, 360), such that Euler(EulerAngles(q)) is q. x is read
// in [-90, 90] (stored as [0, 90] or [270, 360)). At x = +-90 only y and z together are
// determined; then z reads 0 and y carries the whole turn.
Vector3 EulerAngles(const Quaternion& q);

// The rotation whose +z points along forward and whose +y is as close to up as possible.
// A zero forward gives identity; when forward is parallel to up (or up is zero) the result is
// the shortest turn from +z to forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0.0f, 1.0f, 0.0f));

// The shortest rotation that turns direction `from` into direction `to`. Opposite directions
// turn 180 degrees about some axis perpendicular to from; a zero input gives identity.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// Turns from toward to by at most maxDegrees, never past it. Negative maxDegrees turns away.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

// Turns the direction of current toward target by at most maxRadiansDelta (never past it) and
// moves its length toward target's by at most maxMagnitudeDelta. If either vector is zero the
// result moves in a straight line by at most maxMagnitudeDelta.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta);

// Spherical interpolation the short way round; t clamped to [0, 1] for Slerp.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

// Normalised linear interpolation the short way round; t clamped to [0, 1]. Cheaper than Slerp,
// same end points, uneven speed in between.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);

// Angle in degrees of the turn from a to b, in [0, 180].
float Angle(const Quaternion& a, const Quaternion& b);

// Angle between two directions in degrees, in [-180, 180]: positive when turning from toward
// to is a positive rotation about axis (about y: forward toward right is positive).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

Quaternion Inverse(const Quaternion& q);

// q applied to v.
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    return q * v;
}

}  // namespace ck
