#pragma once
// Guns on the car: turning towards the shooting target, and marking bullets.
#include "engine/core/object.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"
#include "games/road_shooter/data/realtime_data.hpp"

namespace ck::road_shooter {

// Raises onUpdate every physics tick once a target source is known (GunRotate hangs on it).
class GunRotateAttribute : public framework::BaseAttribute {
  public:
    Ref<ShootingRealtimeData> shootingRealtimeData;
    float rotateSpeed = 0.0f;  // radians per second
    framework::WiredEvent<> onUpdate;

    void FixedUpdate() override {
        if (shootingRealtimeData)
            onUpdate.Invoke();
    }
};

// Marks an entity as a bullet so that enemies can tell what hit them.
class BulletAttribute : public framework::BaseAttribute {};

}  // namespace ck::road_shooter
