#pragma once
// Turns the joystick's two axes into the bicycle's intent every frame tick, relative to the
// camera: steering, a throttle or braking strength, and the brake and reverse flags. A
// request far from the bicycle's heading brakes, and beyond a wider angle reverses.
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/base_system.hpp"
#include "games/bicycle/physics/bicycle_attributes.hpp"

namespace ck::bicycle {

class BicycleControlSystem : public framework::BaseSystem {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<Camera> mainCamera;
    float autoBrakeVelocityThreshold = 10.0f;  // m/s
    float autoBrakeExtremeSpeedAngleThreshold = 40.0f;
    float autoBrakeExtremeAngleThreshold = 90.0f;
    float frontBrakeVerticalThreshold = 0.8f;
    float autoReverseAngleThreshold = 120.0f;
    float minimumYInput = 0.3f;
    Ref<RectTransform> direction;
    Ref<Text> angleText;
    Ref<Text> velocityText;
    Ref<Text> xControl;
    Ref<Text> yControl;
    framework::WiredEvent<> onInit;
    framework::WiredEvent<> onCrash;

    // Connects the bicycle: each call adds one more crash listener.
    void Init() override;
    void Update() override;

    // The last step's angles, for read-outs and tests.
    float ViewAngle() const { return _viewAngle; }
    float TurnAngle() const { return _turnAngle; }

  private:
    Ref<Transform> _transform;
    Ref<Rigidbody> _rigidbody;
    float _viewAngle = 0.0f;
    float _turnAngle = 0.0f;
};

// Control-system actions.
class FindBicycleAndSetItToControlSystem : public framework::BaseAction<> {
  public:
    Ref<BicycleControlSystem> bicycleControlSystem;

  protected:
    void Action() override;
};

class InitControlSystem : public framework::BaseAction<> {
  public:
    Ref<BicycleControlSystem> bicycleControlSystem;

  protected:
    void Action() override;
};

class StartControlSystem : public framework::BaseAction<> {
  public:
    Ref<BicycleControlSystem> bicycleControlSystem;

  protected:
    void Action() override;
};

class StopControlSystem : public framework::BaseAction<> {
  public:
    Ref<BicycleControlSystem> bicycleControlSystem;

  protected:
    void Action() override;
};

class DestroyBicycleAction : public framework::BaseAction<> {
  public:
    Ref<BicycleControlSystem> bicycleControlSystem;

  protected:
    void Action() override;
};

// Bicycle actions: release the brakes and make the body dynamic; apply both brakes.
class StartAction : public framework::BaseAction<> {
  public:
    Ref<BicycleAttribute> bicycleAttribute;

  protected:
    void Action() override;
};

class StopAction : public framework::BaseAction<> {
  public:
    Ref<BicycleAttribute> bicycleAttribute;

  protected:
    void Action() override;
};

}  // namespace ck::bicycle
