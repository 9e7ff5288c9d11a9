/*
 * Steers one stored screen point by the joystick and feeds it to the crosshair image, the aiming
 * ray and the listeners. Init gives the point its starting place, and each active FixedUpdate adds
 * to it. The two helpers take no argument but read the stored point, so it has to be moved before
 * they run.
 */
#include "games/road_shooter/systems/move_shooting_target_system.hpp"

#include "engine/core/type_registry.hpp"
#include "games/road_shooter/attributes/aiming_attributes.hpp"

namespace ck::road_shooter {

void MoveShootingTargetSystem::Init() {
    _currentPosition = ScreenStartPoint(startPositionOffset);
}

void MoveShootingTargetSystem::FixedUpdate() {
    // While inactive the point keeps its last value, so switching back on resumes from there and
    // not from the start.
    if (!active)
        return;
    // The joystick is required: a missing one is a wiring fault the frame loop reports.
    _currentPosition.x += joystickAttribute->horizontal * speed;
    // The step is axis times speed per physics tick, with no time factor: an axis of 0.5 at speed
    // 8 moves the point 4 units a tick.
    _currentPosition.y += joystickAttribute->vertical * speed;
    MoveCrosshairUi();
    CastRayToPoint();
    // Raised last, once the image and the ray have used the new position.
    onPositionUpdate.Invoke(_currentPosition);
}

void MoveShootingTargetSystem::MoveCrosshairUi() {
    PlaceOnScreenPoint(parentRect.TryGet(), elementRect.TryGet(), uiCamera.TryGet(),
                       _currentPosition);
}

void MoveShootingTargetSystem::CastRayToPoint() {
    CastAimingRay(mainCamera.TryGet(), _currentPosition, raycastDistance,
                  shootingRealtimeData.TryGet());
}

CK_REGISTER_TYPE(MoveShootingTargetSystem, "Tarvo.Scripts.Systems.MoveShootingTargetSystem") {
    type.Base<framework::BaseSystem>()
        .Field("active", &MoveShootingTargetSystem::active)
        .Field("speed", &MoveShootingTargetSystem::speed)
        .Field("startPositionOffset", &MoveShootingTargetSystem::startPositionOffset)
        .Field("uiCamera", &MoveShootingTargetSystem::uiCamera)
        .Field("parentRect", &MoveShootingTargetSystem::parentRect)
        .Field("elementRect", &MoveShootingTargetSystem::elementRect)
        .Field("mainCamera", &MoveShootingTargetSystem::mainCamera)
        .Field("raycastDistance", &MoveShootingTargetSystem::raycastDistance)
        .Field("shootingRealtimeData", &MoveShootingTargetSystem::shootingRealtimeData)
        .Field("joystickAttribute", &MoveShootingTargetSystem::joystickAttribute)
        .Field("onPositionUpdate", &MoveShootingTargetSystem::onPositionUpdate)
        .Operation("SetActive", &MoveShootingTargetSystem::SetActive);
}

}  // namespace ck::road_shooter
