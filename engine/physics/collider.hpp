#pragma once
// Collider: the base of every collision shape. A collider belongs to the nearest Rigidbody
// on its entity or above it; without one it is static. Moving or scaling the entity moves
// or rescales the collider; disabling it takes it out of the world.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/math/ray.hpp"
#include "engine/math/types.hpp"
#include "engine/mesh/mesh.hpp"
#include "engine/physics/collision.hpp"

class btCollisionShape;

namespace ck {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
struct ShapeBuild;
struct ShapeParams;
struct WorldImpl;
inline ColliderState& State(const Collider& c);
// A collider's state lives in the engine's pools, next to the colliders made with it.
struct ColliderStateDelete {
    void operator()(ColliderState* state) const noexcept;
};
}  // namespace physics_detail

class Collider : public Component {
  public:
    ~Collider() override;

    // Offset of the shape from the entity's origin, in its local (scaled) space.
    Vector3 center{0.0f};
    // A trigger reports overlaps and pushes nothing.
    bool isTrigger = false;

    void SetCenter(const Vector3& value);
    void SetIsTrigger(bool value);

    // The rigid body this collider moves with, or nullptr when it is static.
    Rigidbody* AttachedRigidbody() const;
    // The world-space box around the shape.
    Bounds GetBounds() const;
    // The point of the shape nearest to `position` (the position itself when inside).
    Vector3 ClosestPoint(const Vector3& position) const;
    // A ray against this collider alone.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    int Layer() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider();
    // Marks the shape for rebuilding; setters of subclasses call it.
    void ShapeChanged();

    // --- What each shape type provides. ---
    // The authored values the shape is built from; a change rebuilds it.
    virtual physics_detail::ShapeParams Params() const = 0;
    // Builds the shape at `scale` (the entity's world scale). `onBody` is true when it will
    // move with a rigid body (a mesh becomes its convex hull). False when there is no shape.
    virtual bool BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale,
                            bool onBody) const = 0;
    // Nearest point of the shape to `p`, both in the shape's frame (origin at the centre,
    // the entity's axes, world units).
    virtual Vector3 ClosestPointInShape(const Vector3& p, const Vector3& scale) const = 0;
    // The shape as last built (nullptr before the collider first entered the world).
    const btCollisionShape* BuiltShape() const;

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend struct physics_detail::WorldImpl;
    friend physics_detail::ColliderState& physics_detail::State(const Collider& c);
    // The simulation's state once the collider is placed (placing it now if it is waiting),
    // else nullptr.
    physics_detail::ColliderState* Placed() const;

    std::unique_ptr<physics_detail::ColliderState, physics_detail::ColliderStateDelete> state_;
};

namespace physics_detail {
inline ColliderState& State(const Collider& c) {
    return *c.state_;
}
}  // namespace physics_detail

}  // namespace ck
