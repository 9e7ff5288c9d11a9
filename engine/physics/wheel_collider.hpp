#pragma once
// WheelCollider: a wheel of a vehicle, simulated by a ray along its suspension. Every
// physics step it pushes its rigid body (the nearest one above it) up with the suspension
// spring and damper, drives or brakes it through the tyre, and holds it sideways; the tyre
// grips according to its friction curves.
//
// The wheel hangs below its entity's origin + center, along the entity's down axis, at most
// suspensionDistance away; forward is the entity's forward turned by steerAngle about its up.
#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"

namespace ck {

// Tyre grip as a function of slip: rising linearly to (extremumSlip, extremumValue), easing
// to (asymptoteSlip, asymptoteValue) and flat after it; multiplied by stiffness. The force
// is the curve's value times the wheel's load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    float Evaluate(float slip) const;
};

// The suspension: force = spring * (rest - extension) - damper * extension speed, where the
// rest extension is targetPosition * suspensionDistance (0 = fully compressed, 1 = fully
// extended).
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

struct WheelHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Vector3 forwardDir{0.0f, 0.0f, 1.0f};
    Vector3 sidewaysDir{1.0f, 0.0f, 0.0f};
    // Rolling direction: negative while the tyre spins faster than the ground passes
    // (driving), positive when it turns slower (braking); (v - wr) / max(|v|, |wr|).
    float forwardSlip = 0.0f;
    // Sideways slip angle in radians, positive when sliding to the right.
    float sidewaysSlip = 0.0f;
    float force = 0.0f;  // suspension force on the ground, newtons
    Ref<Collider> collider;
};

class WheelCollider final : public Collider {
  public:
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    float mass = 20.0f;
    // Torque that slows a free wheel, newton-metres per radian per second.
    float wheelDampingRate = 0.25f;
    // Where the forces act, measured up from the base of the wheel.
    float forceAppPointDistance = 0.0f;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;  // newton-metres, positive drives forward
    float brakeTorque = 0.0f;  // newton-metres, never negative
    float steerAngle = 0.0f;   // degrees about the entity's up, positive to the right
    // The wheel never spins faster than this either way, so a driven wheel in the air does
    // not wind up without bound (0 or less: no limit).
    float maxRpm = 1500.0f;

    // Revolutions per minute, positive when rolling forward.
    float Rpm() const;
    bool IsGrounded() const;
    // The contact of the last step; false when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // The pose for the visible wheel: suspension travel, steering and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

  protected:
    physics_detail::ShapeParams Params() const override;
    bool BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale,
                    bool onBody) const override;
    Vector3 ClosestPointInShape(const Vector3& p, const Vector3& scale) const override;

  private:
    friend struct physics_detail::WorldImpl;
    float angularVelocity_ = 0.0f;  // radians per second
    float spinDegrees_ = 0.0f;
    float extension_ = 0.0f;  // wheel centre below the top of the suspension
    bool grounded_ = false;
    bool extensionKnown_ = false;
    WheelHit hit_;
};

}  // namespace ck
