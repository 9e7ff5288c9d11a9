#pragma once
// The per-tick actions that turn the bicycle's intent into physics (physics tick) and animate
// its wheels, fork and pedals. Each runs from StartAction until StopAction.
#include "framework/bases/iterable_action.hpp"
#include "games/bicycle/physics/bicycle_attributes.hpp"

namespace ck::bicycle {

// Centre of mass by steering and throttle, drag by speed and input, rear grip by throttle.
class SimulateBikePhysicsAction : public framework::IterableFixedUpdateAction {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<WheelsAttribute> wheelsAttribute;
    float centerOfMassHorizontalOffset = 0.01f;
    float centerOfMassVerticalOffset = 0.1f;
    float initialDrag = 0.2f;
    float initialAngularDrag = 5.0f;
    float dumpDragFactor = 0.01f;
    float dumpAngularDragFactor = 0.1f;
    float rearWheelAccelerateStiffnessMultiplier = 5.0f;

    // Velocity *= 1 - physics step.
    void DumpSpeed();
    float DragOffset() const { return _dragOffset; }
    float AngularDragOffset() const { return _angularDragOffset; }

  protected:
    bool Iterate() override;

  private:
    float _dragOffset = 0.0f;
    float _angularDragOffset = 0.0f;
};

// Rear-wheel drive.
class BicycleAccelerateAction : public framework::IterableFixedUpdateAction {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<WheelsAttribute> wheelsAttribute;

  protected:
    bool Iterate() override;
};

class BicycleBrakeAction : public framework::IterableFixedUpdateAction {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<WheelsAttribute> wheelsAttribute;
    bool frontBrakeEnabled = true;
    bool rearBrakeEnabled = true;

  protected:
    bool Iterate() override;
};

// Steering angle narrowing with speed.
class BicycleRotationAction : public framework::IterableFixedUpdateAction {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<WheelsAttribute> wheelsAttribute;

    float MaxHandlebarRotationAngle() const { return _maxHandlebarRotationAngle; }

  protected:
    bool Iterate() override;

  private:
    float _maxHandlebarRotationAngle = 0.0f;
    float _bicycleSpeed = 0.0f;
};

// The crank turns with speed while pedalling and slows relative to the wheels after.
class BicyclePedalsAnimationAction : public framework::IterableFixedUpdateAction {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<PedalsAttribute> pedalsAttribute;
    int transmission = 3;

    void Accelerate();
    void EnergyWaste();
    float Energy() const { return _energy; }
    float RotationOffset() const { return _rotationOffset; }
    float RotationAngle() const { return _rotationAngle; }

  protected:
    bool Iterate() override;

  private:
    float _energy = 0.0f;
    float _speed = 0.0f;
    float _rotationOffset = 0.0f;
    float _rotationAngle = 0.0f;
};

// Fork and front wheel follow the steering; wheel views spin with their rpm unless braked.
class BicycleAnimateWheelsRotationAction : public framework::IterableUpdateAction {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<WheelsAttribute> wheelsAttribute;

  protected:
    bool Iterate() override;
};

}  // namespace ck::bicycle
