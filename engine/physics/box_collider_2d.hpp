#pragma once
// BoxCollider2D: a rectangle in the entity's xy plane, for flat (sprite) scenes. It collides
// and is hit by rays as a slab one local unit deep along z, centred on the entity's plane,
// so bodies at z 0 and rays from a camera looking along z meet it. `size` is in the
// collider's own (unscaled) units, as 2D code reads it.
#include "engine/physics/collider.hpp"

namespace ck {

class BoxCollider2D final : public Collider {
  public:
    static constexpr float kDepth = 1.0f;

    Vector2 size{1.0f, 1.0f};
    void SetSize(const Vector2& value);

  protected:
    physics_detail::ShapeParams Params() const override;
    bool BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale,
                    bool onBody) const override;
    Vector3 ClosestPointInShape(const Vector3& p, const Vector3& scale) const override;
};

}  // namespace ck
