#pragma once
// The crosshair driven by one system: reads the joystick, moves the crosshair image and casts
// the aiming ray every physics tick while active.
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/events/wired_event.hpp"
#include "games/road_shooter/data/realtime_data.hpp"
#include "input/joystick/joystick_attribute.hpp"

namespace ck::road_shooter {

class MoveShootingTargetSystem : public framework::BaseSystem {
  public:
    bool active = true;
    float speed = 0.0f;
    Vector2 startPositionOffset{0.0f};
    Ref<Camera> uiCamera;
    Ref<RectTransform> parentRect;
    Ref<RectTransform> elementRect;
    Ref<Camera> mainCamera;
    int raycastDistance = 0;
    Ref<ShootingRealtimeData> shootingRealtimeData;
    Ref<input::JoystickAttribute> joystickAttribute;
    framework::WiredEventVector2 onPositionUpdate;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }
    Vector2 CurrentPosition() const { return _currentPosition; }

    void Init() override;
    void FixedUpdate() override;
    void MoveCrosshairUi();
    void CastRayToPoint();

  private:
    Vector2 _currentPosition{0.0f};
    Vector2 _outVector{0.0f};
};

}  // namespace ck::road_shooter
