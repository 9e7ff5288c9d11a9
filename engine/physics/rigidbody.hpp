#pragma once
// Rigidbody: puts its entity under the physics simulation. The colliders on the entity and
// on its descendants (down to the next Rigidbody) form its shape.
//
// The public fields are the authored values; writing one takes effect at the next physics
// step, the matching setter at once. Every setter and force wakes a sleeping body.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/math/types.hpp"
#include "engine/physics/physics_types.hpp"

namespace ck {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct BodyState;
struct WorldImpl;
inline BodyState& State(const Rigidbody& r);
// A body's state lives in the engine's pools, next to the bodies made with it.
struct BodyStateDelete {
    void operator()(BodyState* state) const noexcept;
};
}  // namespace physics_detail

class Rigidbody final : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    // Linear and angular drag: each step velocity *= 1 / (1 + drag * step).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved only by its transform and MovePosition / MoveRotation; pushes dynamic bodies.
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    void SetMass(float value);  // values below 1e-7 are raised to it
    void SetDrag(float value);
    void SetAngularDrag(float value);
    void SetUseGravity(bool value);
    void SetIsKinematic(bool value);
    void SetConstraints(RigidbodyConstraints value);

    // Velocity of the centre of mass, world space.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    // Radians per second about world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    // Velocity of the body's material at a world point.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Centre of mass relative to the entity's position and rotation (not scaled). Computed
    // from the colliders until set; ResetCenterOfMass goes back to the computed one.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(const Vector3& localPoint);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    // Diagonal of the inertia tensor about the centre of mass, in the entity's axes.
    Vector3 InertiaTensor() const;

    // The pose as the simulation has it.
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Moves to the pose during the next step: a kinematic body sweeps there (pushing what is
    // in the way), a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition`, applied at the point of the body's colliders
    // nearest to it (so it also turns the body). It falls off linearly to nothing at
    // `explosionRadius` (0: no fall-off, any distance); `upwardsModifier` lowers the centre
    // the push seems to come from by that many units, lifting what it hits.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                           float explosionRadius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class Joint;
    friend struct physics_detail::WorldImpl;
    friend physics_detail::BodyState& physics_detail::State(const Rigidbody& r);
    // The simulated body, made at once if it is waiting; nullptr while the body is not in
    // the world (inactive or disabled).
    physics_detail::BodyState* Live() const;

    std::unique_ptr<physics_detail::BodyState, physics_detail::BodyStateDelete> state_;
};

namespace physics_detail {
inline BodyState& State(const Rigidbody& r) {
    return *r.state_;
}
}  // namespace physics_detail

}  // namespace ck
