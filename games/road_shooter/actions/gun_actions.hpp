#pragma once
// The guns and the crosshair: turning towards the shooting target at a bounded angular speed,
// firing bullets, moving the crosshair, casting the aiming ray and placing the target marker.
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/types.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/iterable_action.hpp"
#include "games/road_shooter/attributes/aiming_attributes.hpp"
#include "games/road_shooter/attributes/gun_attributes.hpp"

namespace ck::road_shooter {

class GunRotate : public framework::BaseAction<> {
  public:
    Ref<GunRotateAttribute> gunRotateAttribute;

    // Turns the forward axis towards direction by at most rotateSpeed * tick time radians,
    // then looks along it with world up.
    void RotateToDirection(Vector3 direction);

  protected:
    void Action() override;
};

// Fires one bullet from endShootPosition towards the target, with a one-sided random spread.
// A weapon without a usable bullet template logs one error and its gun stops firing.
class ShootAction : public framework::BaseAction<> {
  public:
    Ref<GunShootAttribute> gunShootAttribute;
    Ref<Transform> startShootPosition;
    Ref<Transform> endShootPosition;

  protected:
    void Action() override;
};

// Moves the crosshair by input * speed pixels and places its image.
class MoveCrosshair : public framework::BaseAction<Vector2> {
  public:
    Ref<CrosshairAttribute> crosshairAttribute;

  protected:
    void Action(const Vector2& input) override;

  private:
    Vector2 _outVector{0.0f};
};

// Casts the aiming ray through the crosshair every physics tick while it runs.
class CastRayToScreenPoint : public framework::IterableFixedUpdateAction {
  public:
    Ref<CrosshairAttribute> crosshairAttribute;

    // Casts once.
    void Action() {
        if (crosshairAttribute)
            crosshairAttribute->CastRayToPoint();
    }

  protected:
    bool Iterate() override {
        Action();
        return true;
    }
};

// Keeps targetObject on the shooting target every frame while it runs.
class MoveTargetToHitPoint : public framework::IterableUpdateAction {
  public:
    Ref<ShootingRealtimeData> shootingRealtimeData;
    Ref<Entity> targetObject;

    void Awake() override {
        if (targetObject)
            _transform = &targetObject->GetTransform();
    }

  protected:
    bool Iterate() override;

  private:
    Ref<Transform> _transform;
};

}  // namespace ck::road_shooter
