/*
 * Turns box, sphere and capsule settings into Bullet shapes and answers closest-point queries on
 * the same geometry. Setters store a value and then call ShapeChanged, while Params packs the raw,
 * unscaled settings into a ShapeParams. BuildShape applies the scale, then hands over a shape
 * together with its volume. ClosestPointInShape works in the shape's own frame, centred on the
 * origin with scale applied, and returns points already inside unchanged.
 */
#include "engine/physics/primitive_colliders.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/physics_internal.hpp"

namespace ck {

using namespace physics_detail;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSmallest = 1e-4f;

float Largest(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

// Bullet rounds convex shapes by their margin; thin boxes need a thinner one.
float MarginFor(float thinnestHalf) {
    // A half extent of 0.05 gives a margin of 0.01; from 0.2 upwards the 0.04 cap applies.
    return std::min(0.04f, 0.2f * thinnestHalf);
}

}  // namespace

// --- Box ---

void BoxCollider::SetSize(const Vector3& value) {
    size = value;
    ShapeChanged();
}

ShapeParams BoxCollider::Params() const {
    ShapeParams p;
    p.v[0] = size.x;
    p.v[1] = size.y;
    p.v[2] = size.z;
    return p;
}

bool BoxCollider::BuildShape(ShapeBuild& out, const Vector3& scale, bool) const {
    // The absolute value copes with mirrored scales and the floor keeps a flat box from having
    // zero thickness: size (2, 1, 0) at scale (1, -3, 1) gives halves (1, 1.5, 0.0001).
    Vector3 half = glm::max(glm::abs(size * scale) * 0.5f, Vector3(kSmallest));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    box->setMargin(MarginFor(std::min({half.x, half.y, half.z})));
    out.shape = std::move(box);
    out.volume = 8.0f * half.x * half.y * half.z;
    return true;
}

Vector3 BoxCollider::ClosestPointInShape(const Vector3& p, const Vector3& scale) const {
    Vector3 half = glm::abs(size * scale) * 0.5f;
    return glm::clamp(p, -half, half);
}

// --- Sphere ---

void SphereCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

ShapeParams SphereCollider::Params() const {
    ShapeParams p;
    p.v[0] = radius;
    return p;
}

bool SphereCollider::BuildShape(ShapeBuild& out, const Vector3& scale, bool) const {
    // A sphere cannot stretch into an ellipsoid, so the largest axis scale wins: radius 0.5 at
    // scale (1, -3, 2) gives 1.5.
    float r = std::max(std::fabs(radius) * Largest(Largest(scale.x, scale.y), scale.z), kSmallest);
    out.shape = std::make_unique<btSphereShape>(r);
    out.volume = 4.0f / 3.0f * kPi * r * r * r;
    return true;
}

Vector3 SphereCollider::ClosestPointInShape(const Vector3& p, const Vector3& scale) const {
    float r = std::fabs(radius) * Largest(Largest(scale.x, scale.y), scale.z);
    float d = glm::length(p);
    // The centre, where d is 0, takes the first branch, so the division never sees zero.
    return d <= r ? p : p * (r / d);
}

// --- Capsule ---

void CapsuleCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
    // Checked before storing, so a rejected value leaves the capsule as it was.
    if (value < 0 || value > 2)
        throw ArgumentOutOfRangeError("A capsule's direction must be 0 (x), 1 (y) or 2 (z)");
    direction = value;
    ShapeChanged();
}

void CapsuleCollider::Scaled(const Vector3& scale, float& r, float& halfSegment, int& axis) const {
    // An out-of-range direction falls back to y, keeping axis a valid vector index for callers
    // too.
    axis = (direction >= 0 && direction <= 2) ? direction : 1;
    float across = axis == 0   ? Largest(scale.y, scale.z)
                   : axis == 1 ? Largest(scale.x, scale.z)
                               : Largest(scale.x, scale.y);
    r = std::max(std::fabs(radius) * across, kSmallest);
    // Height spans both caps and is raised to at least one diameter, so halfSegment cannot go
    // negative. Radius 0.5 and height 2 along y at scale (1, 2, 1) give length 4 and halfSegment
    // 1.5; height 0.4 there leaves a plain sphere.
    float length = std::max(std::fabs(height * scale[axis]), 2.0f * r);
    halfSegment = length * 0.5f - r;
}

ShapeParams CapsuleCollider::Params() const {
    ShapeParams p;
    p.v[0] = radius;
    p.v[1] = height;
    p.v[2] = static_cast<float>(direction);
    return p;
}

bool CapsuleCollider::BuildShape(ShapeBuild& out, const Vector3& scale, bool) const {
    float r, half;
    int axis;
    Scaled(scale, r, half, axis);
    // Bullet's capsule height is the distance between the cap centres, hence twice the half
    // segment rather than the full length.
    if (axis == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, 2.0f * half);
    else if (axis == 1)
        out.shape = std::make_unique<btCapsuleShape>(r, 2.0f * half);
    else
        out.shape = std::make_unique<btCapsuleShapeZ>(r, 2.0f * half);
    out.volume = kPi * r * r * (2.0f * half) + 4.0f / 3.0f * kPi * r * r * r;
    return true;
}

Vector3 CapsuleCollider::ClosestPointInShape(const Vector3& p, const Vector3& scale) const {
    float r, half;
    int axis;
    Scaled(scale, r, half, axis);
    Vector3 onAxis(0.0f);
    // Nearest point on the core segment; the capsule is everything within r of it.
    onAxis[axis] = std::clamp(p[axis], -half, half);
    Vector3 d = p - onAxis;
    float len = glm::length(d);
    return len <= r ? p : onAxis + d * (r / len);
}

CK_REGISTER_TYPE(BoxCollider, "Engine.BoxCollider") {
    type.Base<Collider>().Field("size", &BoxCollider::size);
}
CK_REGISTER_TYPE(SphereCollider, "Engine.SphereCollider") {
    type.Base<Collider>().Field("radius", &SphereCollider::radius);
}
CK_REGISTER_TYPE(CapsuleCollider, "Engine.CapsuleCollider") {
    type.Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace ck
