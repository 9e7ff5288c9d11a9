#pragma once
// Vector helpers with the meanings game scripts expect. glm's own functions (dot, cross,
// length, normalize) stay available; these add the forgiving versions: a zero-length input
// gives a zero result instead of NaN.
#include "engine/math/scalar.hpp"
#include "engine/math/types.hpp"

namespace ck {

// Unit vector in v's direction, or zero when v is too short to have a direction.
Vector2 Normalized(const Vector2& v);
Vector3 Normalized(const Vector3& v);

float Distance(const Vector2& a, const Vector2& b);
float Distance(const Vector3& a, const Vector3& b);

// Component-wise interpolation; t clamped to [0, 1] for Lerp.
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);

// v shortened to at most maxLength (a negative maxLength counts as 0).
Vector2 ClampMagnitude(const Vector2& v, float maxLength);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);

// Moves current along the straight line to target by at most maxDistanceDelta, never past it.
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);

// Critically damped spring per component; see the scalar SmoothDamp. The speed limit applies to
// the length of the change, not to each component.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime, float maxSpeed = Infinity);

// The part of v along onNormal (which need not be unit length); zero for a zero normal.
Vector3 Project(const Vector3& v, const Vector3& onNormal);
// v with its part along planeNormal removed.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);

// inDirection mirrored off a surface with the given unit normal.
Vector2 Reflect(const Vector2& inDirection, const Vector2& normal);
Vector3 Reflect(const Vector3& inDirection, const Vector3& normal);

// Unsigned angle between two directions in degrees, in [0, 180]; 0 if either is zero.
float Angle(const Vector2& from, const Vector2& to);
float Angle(const Vector3& from, const Vector3& to);

// Angle from `from` to `to` in degrees, in [-180, 180]: positive when the turn is a positive
// rotation about z, i.e. from right toward up (counter-clockwise on screen).
float SignedAngle(const Vector2& from, const Vector2& to);

}  // namespace ck
