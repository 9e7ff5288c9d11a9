/*
 * Gives a flat rectangle a Bullet box to collide with and answers closest-point queries against
 * the same scaled box.
 */
#include "engine/physics/box_collider_2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.hpp"
#include "engine/physics/physics_internal.hpp"

namespace ck {

using namespace physics_detail;

namespace {

constexpr float kSmallest = 1e-4f;

// The absolute value takes care of mirrored scales and the floor keeps a flattened side above
// zero: size (2, 1) at scale (1, -3, 0) gives (1, 1.5, 0.0001).
Vector3 HalfExtents(const Vector2& size, const Vector3& scale) {
    return glm::max(glm::abs(Vector3(size, BoxCollider2D::kDepth) * scale) * 0.5f,
                    Vector3(kSmallest));
}

}  // namespace

// Assigning the field directly skips ShapeChanged.
void BoxCollider2D::SetSize(const Vector2& value) {
    size = value;
    ShapeChanged();
}

ShapeParams BoxCollider2D::Params() const {
    ShapeParams p;
    p.v[0] = size.x;
    p.v[1] = size.y;
    return p;
}

bool BoxCollider2D::BuildShape(ShapeBuild& out, const Vector3& scale, bool) const {
    const Vector3 half = HalfExtents(size, scale);
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet's box keeps its margin inside the half extents, so thin boxes need a smaller one: a
    // half side of 0.1 gives 0.02.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    out.shape = std::move(box);
    out.volume = 8.0f * half.x * half.y * half.z;
    return true;
}

Vector3 BoxCollider2D::ClosestPointInShape(const Vector3& p, const Vector3& scale) const {
    const Vector3 half = HalfExtents(size, scale);
    return glm::clamp(p, -half, half);
}

CK_REGISTER_TYPE(BoxCollider2D, "Engine.BoxCollider2D") {
    type.Base<Collider>().Field("size", &BoxCollider2D::size);
}

}  // namespace ck
