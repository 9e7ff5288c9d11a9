/*
 * Computes where the player aims and times the guns' shots. The free functions do the screen and
 * ray work for CrosshairAttribute, which passes in its currentPosition, and the aimed point ends
 * up in ShootingRealtimeData. The joystick and touch attributes forward input through events,
 * while GunShootAttribute runs a separate routine that raises onShoot.
 */
#include "games/road_shooter/attributes/aiming_attributes.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/rect_transform_utility.hpp"

namespace ck::road_shooter {

void CastAimingRay(const Camera* camera, Vector2 screenPoint, int distance,
                   ShootingRealtimeData* target) {
    if (!camera || !target)
        return;
    // The target gets a position on a miss too, so aiming at empty space still yields a point:
    // from origin (0, 0, 0) along (0, 0, 1) with distance 50 it is (0, 0, 50). Colliders outside
    // the "Default" layer do not stop the ray.
    const Ray ray = camera->ScreenPointToRay(Vector3(screenPoint, 0.0f));
    const float length = static_cast<float>(distance);
    RaycastHit hit;
    if (Physics::Raycast(ray, hit, length, Layers::GetMask({"Default"})))
        target->targetPosition = hit.point;
    else
        target->targetPosition = ray.origin + ray.direction * length;
}

void PlaceOnScreenPoint(RectTransform* parent, RectTransform* element, const Camera* uiCamera,
                        Vector2 screenPoint) {
    // A missing uiCamera is not refused here but passed on as null.
    if (!parent || !element)
        return;
    Vector2 local(0.0f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, screenPoint, uiCamera, local);
    element->SetAnchoredPosition(local);
}

Vector2 ScreenStartPoint(Vector2 offset) {
    // The halving is done on integers before the cast, so a width of 1081 gives 540, and an offset
    // of 10 makes it 550.
    return {offset.x + static_cast<float>(Screen::Width() / 2),
            offset.y + static_cast<float>(Screen::Height() / 2)};
}

// Overwrites a joystick assigned earlier. If the scene has none, the reference becomes empty and
// FixedUpdate raises nothing.
void JoystickUsageAttribute::FindJoystick() {
    joystickAttribute = FindObjectOfType<input::JoystickAttribute>();
}

void InputListenerAttribute::FixedUpdate() {
    // Raised on each tick without testing whether the finger moved, so listeners must cope with a
    // zero delta.
    onGetTouchDelta.Invoke(mainInput->Player().TouchDelta()->ReadValue<Vector2>());
}

void GunShootAttribute::Start() {
    // Firing dereferences weaponSettings on each round, so without settings the routine is not
    // started.
    if (weaponSettings)
        StartRoutine(Firing());
}

Routine GunShootAttribute::Firing() {
    while (true) {
        // Fetched anew each round, so changed settings apply from the next wait on. The wait comes
        // before the shot, which delays the first one too: a rate of 0.5 with an extra of 0.2
        // waits 0.5 to 0.7 seconds.
        const WeaponSettingsModel& settings = *weaponSettings->Data();
        co_await WaitForSeconds{settings.shootingRate +
                                Random::Range(0.0f, settings.addRandomShootRateValue)};
        // Tested after the wait, so a gun activated midway fires when the current wait ends.
        if (active)
            onShoot.Invoke();
    }
}

// Awake recomputes currentPosition from startPositionOffset, so a value loaded into that field
// beforehand does not last.
CK_REGISTER_TYPE(CrosshairAttribute, "Tarvo.Scripts.Attributes.CrosshairAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("active", &CrosshairAttribute::active)
        .Field("speed", &CrosshairAttribute::speed)
        .Field("startPositionOffset", &CrosshairAttribute::startPositionOffset)
        .Field("uiCamera", &CrosshairAttribute::uiCamera)
        .Field("parentRect", &CrosshairAttribute::parentRect)
        .Field("elementRect", &CrosshairAttribute::elementRect)
        .Field("mainCamera", &CrosshairAttribute::mainCamera)
        .Field("raycastDistance", &CrosshairAttribute::raycastDistance)
        .Field("shootingRealtimeData", &CrosshairAttribute::shootingRealtimeData)
        .Field("currentPosition", &CrosshairAttribute::currentPosition)
        .Operation("SetActive", &CrosshairAttribute::SetActive)
        .Operation("MoveCrosshairUi", &CrosshairAttribute::MoveCrosshairUi)
        .Operation("CastRayToPoint", &CrosshairAttribute::CastRayToPoint);
}
CK_REGISTER_TYPE(JoystickUsageAttribute, "Tarvo.Scripts.Attributes.JoystickUsageAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("active", &JoystickUsageAttribute::active)
        .Field("findJoystickOnAwake", &JoystickUsageAttribute::findJoystickOnAwake)
        .Field("joystickAttribute", &JoystickUsageAttribute::joystickAttribute)
        .Field("onFixedUpdate", &JoystickUsageAttribute::onFixedUpdate)
        .Operation("SetActive", &JoystickUsageAttribute::SetActive)
        .Operation("FindJoystick", &JoystickUsageAttribute::FindJoystick);
}
CK_REGISTER_TYPE(ShootingJoystickAttribute, "Tarvo.Scripts.Attributes.ShootingJoystickAttribute") {
    type.Base<framework::BaseAttribute>().Field("joystickAttribute",
                                                &ShootingJoystickAttribute::joystickAttribute);
}
CK_REGISTER_TYPE(InputListenerAttribute, "Tarvo.Scripts.Attributes.InputListenerAttribute") {
    type.Base<framework::BaseAttribute>().Field("onGetTouchDelta",
                                                &InputListenerAttribute::onGetTouchDelta);
}
CK_REGISTER_TYPE(GunShootAttribute, "Tarvo.Scripts.Attributes.GunShootAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("active", &GunShootAttribute::active)
        .Field("weaponSettings", &GunShootAttribute::weaponSettings)
        .Field("shootingRealtimeData", &GunShootAttribute::shootingRealtimeData)
        .Field("onShoot", &GunShootAttribute::onShoot)
        .Operation("SetActive", &GunShootAttribute::SetActive)
        .Operation("StopFiring", &GunShootAttribute::StopFiring);
}

}  // namespace ck::road_shooter
