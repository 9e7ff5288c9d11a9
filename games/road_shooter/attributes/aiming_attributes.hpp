#pragma once
// Aiming: the crosshair's screen point and the ray cast through it, the joystick and touch
// inputs that move it, and the guns' firing timer.
#include <memory>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/types.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"
#include "games/road_shooter/data/game_models.hpp"
#include "games/road_shooter/data/realtime_data.hpp"
#include "input/actions/main_input.hpp"
#include "input/joystick/joystick_attribute.hpp"

namespace ck::road_shooter {

// The ray from the camera through a screen point: the first hit on the "Default" layer within
// distance, or the point distance along the ray. Without a camera nothing is cast and the
// target keeps its value.
void CastAimingRay(const Camera* camera, Vector2 screenPoint, int distance,
                   ShootingRealtimeData* target);
// Puts element at the screen point, in parent's local coordinates as seen through uiCamera.
void PlaceOnScreenPoint(RectTransform* parent, RectTransform* element, const Camera* uiCamera,
                        Vector2 screenPoint);
// The screen centre (integer halves of the pixel size) plus offset.
Vector2 ScreenStartPoint(Vector2 offset);

// The crosshair's state for MoveCrosshair and CastRayToScreenPoint.
class CrosshairAttribute : public framework::BaseAttribute {
  public:
    // Stored only: the actions that move the crosshair and cast the ray do not read it.
    bool active = true;
    float speed = 0.0f;
    Vector2 startPositionOffset{0.0f};
    Ref<Camera> uiCamera;
    Ref<RectTransform> parentRect;
    Ref<RectTransform> elementRect;
    Ref<Camera> mainCamera;
    int raycastDistance = 0;
    Ref<ShootingRealtimeData> shootingRealtimeData;
    Vector2 currentPosition{0.0f};

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }

    void Awake() override { currentPosition = ScreenStartPoint(startPositionOffset); }

    void MoveCrosshairUi() {
        PlaceOnScreenPoint(parentRect.TryGet(), elementRect.TryGet(), uiCamera.TryGet(),
                           currentPosition);
    }
    void CastRayToPoint() {
        CastAimingRay(mainCamera.TryGet(), currentPosition, raycastDistance,
                      shootingRealtimeData.TryGet());
    }
};

// Raises onFixedUpdate with the joystick's deflection every physics tick while active.
class JoystickUsageAttribute : public framework::BaseAttribute {
  public:
    bool active = true;
    bool findJoystickOnAwake = true;
    Ref<input::JoystickAttribute> joystickAttribute;
    framework::WiredEventVector2 onFixedUpdate;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }
    // Takes the scene's first joystick.
    void FindJoystick();

    void Awake() override {
        if (findJoystickOnAwake)
            FindJoystick();
    }
    void FixedUpdate() override {
        if (active && joystickAttribute)
            onFixedUpdate.Invoke(
                Vector2(joystickAttribute->horizontal, joystickAttribute->vertical));
    }
};

// A reference to the aiming joystick for the scene's wiring; no behaviour.
class ShootingJoystickAttribute : public framework::BaseAttribute {
  public:
    Ref<input::JoystickAttribute> joystickAttribute;
};

// Reads the finger's movement on the screen every physics tick while enabled.
class InputListenerAttribute : public framework::BaseAttribute {
  public:
    InputListenerAttribute() : mainInput(std::make_unique<input::MainInput>()) {}

    std::unique_ptr<input::MainInput> mainInput;
    framework::WiredEventVector2 onGetTouchDelta;

    void OnEnable() override { mainInput->Enable(); }
    void OnDisable() override { mainInput->Disable(); }
    void FixedUpdate() override;
};

// Fires the gun on its own cadence: shootingRate plus a random extra per shot. While not
// active the timer runs on and shots are skipped.
class GunShootAttribute : public framework::BaseAttribute {
  public:
    bool active = true;
    Ref<WeaponSettings> weaponSettings;
    Ref<ShootingRealtimeData> shootingRealtimeData;
    framework::WiredEvent<> onShoot;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }

    void Start() override;
    void OnDisable() override { StopAllRoutines(); }
    // Ends the firing routine for good (a weapon that cannot fire).
    void StopFiring() { StopAllRoutines(); }

  private:
    Routine Firing();
};

}  // namespace ck::road_shooter
