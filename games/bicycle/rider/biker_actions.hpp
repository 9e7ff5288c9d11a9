#pragma once
// The rider's actions: feeding its animator every frame, pinning hands and feet in the IK
// pass, copying its pose onto a ragdoll, and skid marks behind braking or sliding wheels.
#include "engine/core/entity.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/iterable_action.hpp"
#include "games/bicycle/physics/bicycle_attributes.hpp"
#include "games/bicycle/rider/biker_attribute.hpp"

namespace ck::bicycle {

// Lean, pedalling and reverse parameters; layer 1 the reverse pose, layer 2 feet off.
class BikerAnimateStateMachineAction : public framework::IterableUpdateAction {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<BikerAttribute> bikerAttribute;
    float legsOffSpeedThreshold = 5.0f;  // km/h

    float LegOffValue() const { return _legOffValue; }
    float ReverseSpeed() const { return _reverseSpeed; }

  protected:
    bool Iterate() override;

  private:
    float _reverseSpeed = 0.0f;
    float _legOffValue = 0.0f;
};

class BikerUpdateIKAction : public framework::BaseAction<> {
  public:
    Ref<BikerAttribute> bikerAttribute;
    float headLookAtWeight = 0.4f;

  protected:
    void Action() override;
};

// Copies the local rotations of the eleven bones of `biker` onto `ragDoll`.
class CreateRagdollAction : public framework::BaseAction<> {
  public:
    Ref<Entity> biker;
    Ref<Entity> ragDoll;

    static const char* const kBonePaths[11];

  protected:
    void Action() override;
};

class SpawnSkidMarksAction : public framework::IterableFixedUpdateAction {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<WheelsAttribute> wheelsAttribute;
    Ref<Entity> skidMarkPrefab;
    float density = 0.1f;
    float speedThreshold = 1.0f;  // km/h
    float rearWheelStiffnessThreshold = 0.8f;
    framework::WiredEvent<> onSpawnFrontWheelSkidMark;
    framework::WiredEvent<> onSpawnRearWheelSkidMark;

    const Vector3& FrontWheelLastSkidMarkPosition() const {
        return _frontWheelLastSkidMarkPosition;
    }
    const Vector3& RearWheelLastSkidMarkPosition() const { return _rearWheelLastSkidMarkPosition; }

  protected:
    bool Iterate() override;

  private:
    void Mark(const WheelHit& hit, Vector3& candidate, Vector3& last, Vector3& delta,
              framework::WiredEvent<>& event);

    WheelHit _frontWheelGroundHit;
    WheelHit _rearWheelGroundHit;
    Vector3 _frontWheelSkidMarkPosition{0.0f};
    Vector3 _rearWheelSkidMarkPosition{0.0f};
    Vector3 _frontWheelLastSkidMarkPosition{0.0f};
    Vector3 _rearWheelLastSkidMarkPosition{0.0f};
    Vector3 _frontWheelSpawnDelta{0.0f};
    Vector3 _rearWheelSpawnDelta{0.0f};
};

}  // namespace ck::bicycle
