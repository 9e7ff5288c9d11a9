#pragma once
// The primitive shapes: box, sphere and capsule. Sizes are in the entity's local units and
// scale with it (a sphere or a capsule's round part by the largest of the scales involved).
#include "engine/physics/collider.hpp"

namespace ck {

class BoxCollider final : public Collider {
  public:
    Vector3 size{1.0f, 1.0f, 1.0f};
    void SetSize(const Vector3& value);

  protected:
    physics_detail::ShapeParams Params() const override;
    bool BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale,
                    bool onBody) const override;
    Vector3 ClosestPointInShape(const Vector3& p, const Vector3& scale) const override;
};

class SphereCollider final : public Collider {
  public:
    float radius = 0.5f;
    void SetRadius(float value);

  protected:
    physics_detail::ShapeParams Params() const override;
    bool BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale,
                    bool onBody) const override;
    Vector3 ClosestPointInShape(const Vector3& p, const Vector3& scale) const override;
};

class CapsuleCollider final : public Collider {
  public:
    float radius = 0.5f;
    // End to end, caps included; never less than the diameter.
    float height = 2.0f;
    // The axis the capsule lies along: 0 = x, 1 = y, 2 = z.
    int direction = 1;
    void SetRadius(float value);
    void SetHeight(float value);
    void SetDirection(int value);  // ArgumentOutOfRangeError outside 0..2

  protected:
    physics_detail::ShapeParams Params() const override;
    bool BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale,
                    bool onBody) const override;
    Vector3 ClosestPointInShape(const Vector3& p, const Vector3& scale) const override;

  private:
    // Radius and half the length of the middle segment after scaling.
    void Scaled(const Vector3& scale, float& r, float& halfSegment, int& axis) const;
};

}  // namespace ck
