#pragma once
// Driving: moving the car's transform by the settings' speed every frame, or setting its
// rigid body's velocity every physics tick from the realtime speed; turning the wheels; and
// an iterable action that steps on a timer (tyre trails).
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/types.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/iterable_action.hpp"
#include "games/road_shooter/attributes/car_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"
#include "games/road_shooter/data/realtime_data.hpp"

namespace ck::road_shooter {

// Translates by carSettings' carSpeed per second, along the car's own axes when localSpace.
class PlayerDirectionMove : public framework::IterableUpdateAction {
  public:
    Ref<framework::TransformableAttribute> transformableAttribute;
    Ref<CarAttribute> carAttribute;
    bool localSpace = false;

  protected:
    bool Iterate() override;
};

// Turns every wheel about its own x axis by wheelRotateSpeed degrees per second.
class WheelRotate : public framework::IterableUpdateAction {
  public:
    Ref<CarAttribute> carAttribute;

  protected:
    bool Iterate() override;
};

// Replaces the body's velocity by (0, 0, speed * tick time): sideways and falling motion
// are cleared every tick.
class AddVelocity : public framework::BaseAction<> {
  public:
    Ref<MovableAttribute> movableAttribute;

  protected:
    void Action() override;
};

class SetPlayerSpeed : public framework::BaseAction<> {
  public:
    Ref<CarRealtimeData> carRealtimeData;
    float speed = 0.0f;

  protected:
    void Action() override;
};

class ClearCarRealtimeData : public framework::BaseAction<> {
  public:
    Ref<CarRealtimeData> carRealtimeData;

  protected:
    void Action() override;
};

// No effect of its own; its onAction still follows every run.
class SetPlayerMoveSpeed : public framework::BaseAction<> {
  public:
    Ref<road_shooter::CarSettings> carSettings;

  protected:
    void Action() override {}
};

// Steps once at start and then every iterateRate seconds (read anew at each wait) until it
// is stopped or a step reports the work finished.
class IterableRoutineAction : public framework::IterableAction {
  public:
    float iterateRate = 1.0f;

    void SetIterateRate(float value) { iterateRate = value; }
    void StartAction() override;
    void StopAction() override;

  private:
    Routine Steps();
};

// Leaves a trail piece at the entity's position every iterateRate seconds.
class TireTrailInstantiate : public IterableRoutineAction {
  public:
    float iterateRateValue = 2.0f;
    // World rotation of each piece, Euler degrees.
    Vector3 instantiateRotation{0.0f};
    Ref<Entity> trailPrefab;

    void Start() override { iterateRate = iterateRateValue; }

  protected:
    // False without a template: the action completes.
    bool Iterate() override;
};

}  // namespace ck::road_shooter
