#pragma once
// The bicycle's state and tuning, its two wheels and its pedals. The control system writes
// the rider's intent (vertical, horizontal, the brake and reverse flags) into
// BicycleAttribute every frame; the physics actions turn it into torques every physics tick.
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/curve.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::bicycle {

class BicycleAttribute : public framework::BaseAttribute {
  public:
    BicycleAttribute();

    bool active = false;
    bool crashed = false;
    // Throttle or brake strength; never negative when the control system writes it.
    float vertical = 0.0f;
    float horizontal = 0.0f;  // steering, -1 .. 1
    bool frontBrake = false;
    bool rearBrake = false;
    bool reverse = false;
    Ref<Rigidbody> bicycleRigidbody;
    Ref<Transform> frontSuspension;
    Ref<Transform> centerOfMass;
    Ref<Transform> crashCenterOfMass;
    // Largest steering angle in degrees by Speed in km/h.
    AnimationCurve handlebarRestrictRotationCurve;
    float frontBrakePower = 800.0f;
    float rearBrakePower = 800.0f;
    float acceleratePower = 600.0f;
    framework::WiredEvent<> onActivate;
    framework::WiredEvent<> onDeactivate;
    framework::WiredEvent<> onCrash;

    bool Active() const { return active; }
    // A new value fires onActivate or onDeactivate first, then is stored.
    void SetActive(bool value);
    bool Crashed() const { return crashed; }
    // Only false -> true counts: a crash is for the bicycle's life.
    void SetCrashed(bool value);
    // km/h.
    float Speed() const;
    Transform& GetTransform() const;
    void SetRideCenterOfMass();

    void Awake() override;
    void OnDestroy() override;

  private:
    Ref<Transform> _transform;
};

class WheelsAttribute : public framework::BaseAttribute {
  public:
    Ref<WheelCollider> frontWheelCollider;
    Ref<Entity> frontWheelView;
    Ref<WheelCollider> rearWheelCollider;
    Ref<Entity> rearWheelView;
};

class PedalsAttribute : public framework::BaseAttribute {
  public:
    Ref<Transform> pedalsRig;
    Ref<Transform> leftPedal;
    Ref<Transform> rightPedal;
};

}  // namespace ck::bicycle
