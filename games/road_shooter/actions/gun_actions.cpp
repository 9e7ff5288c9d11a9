/*
 * Aims and fires guns at a shared target position, and moves the crosshair and the target marker.
 * GunRotate, ShootAction and MoveTargetToHitPoint read targetPosition from a ShootingRealtimeData
 * and never write it, so they agree when they refer to the same object. Turning is limited per
 * call by RotateTowards, while a shot aims at the target directly and does not wait for the gun to
 * finish turning. MoveCrosshair works on the crosshair attribute, which CastRayToScreenPoint also
 * uses for its ray.
 */
#include "games/road_shooter/actions/gun_actions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/physics/rigidbody.hpp"
#include "games/road_shooter/actions/bullet_pool.hpp"

namespace ck::road_shooter {

namespace {

// Turns from towards to by at most maxRadians, keeping from's length.
Vector3 RotateTowards(Vector3 from, Vector3 to, float maxRadians) {
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    // A zero vector has no direction; returning early avoids dividing by its length.
    if (fromLength <= 0.0f || toLength <= 0.0f)
        return from;
    const Vector3 a = from / fromLength;
    const Vector3 b = to / toLength;
    // Rounding can push the dot product slightly past 1, where acos would return NaN, hence the
    // clamp.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    // Within reach the result lands exactly on the target direction instead of overshooting. With
    // 0.25 radians to go and a limit of 0.1, the calls turn by 0.1, 0.1 and then the last 0.05.
    if (angle <= maxRadians)
        return b * fromLength;
    Vector3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any perpendicular axis will do; prefer turning about up.
        axis = glm::cross(a, Vector3(0.0f, 1.0f, 0.0f));
        // If a is itself vertical, its cross product with up vanishes too; the x axis then cannot
        // be parallel to it.
        if (glm::length(axis) < 1e-6f)
            axis = glm::cross(a, Vector3(1.0f, 0.0f, 0.0f));
    }
    axis = glm::normalize(axis);
    // A negative limit counts as zero, so the vector stays put rather than turning away from the
    // target.
    const float t = std::max(maxRadians, 0.0f);
    // Rodrigues' rotation of a about axis (perpendicular to a) by t.
    const Vector3 turned = a * std::cos(t) + glm::cross(axis, a) * std::sin(t);
    return glm::normalize(turned) * fromLength;
}

}  // namespace

void GunRotate::RotateToDirection(Vector3 direction) {
    Transform& transform = GetTransform();
    // rotateSpeed is in radians per second: 2 in a tick of 0.02 s allows 0.04 radians, about 2.3
    // degrees.
    const float maxRadians = gunRotateAttribute->rotateSpeed * Time::DeltaTime();
    const Vector3 forward = RotateTowards(transform.Forward(), direction, maxRadians);
    transform.LookAt(transform.Position() + forward, Vector3(0.0f, 1.0f, 0.0f));
}

void GunRotate::Action() {
    if (!gunRotateAttribute || !gunRotateAttribute->shootingRealtimeData)
        return;
    // The difference need not be normalised, because RotateTowards uses its direction alone. A
    // target exactly at the gun's position gives a zero vector, which leaves the heading
    // unchanged.
    RotateToDirection(gunRotateAttribute->shootingRealtimeData->targetPosition -
                      GetTransform().Position());
}

void ShootAction::Action() {
    if (!gunShootAttribute || !gunShootAttribute->weaponSettings)
        return;
    const WeaponSettingsModel& settings = *gunShootAttribute->weaponSettings->Data();
    const Entity* prefab = settings.bulletPrefab.TryGet();
    // The rigid body is tested on the template because the impulse below dereferences the bullet's
    // rigid body without a check.
    if (!prefab || !prefab->GetComponent<Rigidbody>()) {
        // Every later shot would fail the same way: say it once and stop this gun.
        Log::Error(prefab ? "ShootAction: the bullet template has no rigid body"
                          : "ShootAction: the weapon settings have no bullet template",
                   this);
        gunShootAttribute->StopFiring();
        return;
    }
    // Without realtime data the shot aims at the world origin.
    const Vector3 target = gunShootAttribute->shootingRealtimeData
                               ? gunShootAttribute->shootingRealtimeData->targetPosition
                               : Vector3(0.0f);
    Vector3 direction = target - startShootPosition->Position();
    // Normalising a zero vector would give NaN; a target on the start position leaves just the
    // spread as direction.
    if (glm::length(direction) > 0.0f)
        direction = glm::normalize(direction);
    const Vector3& spread = settings.addRandomShootSpreading;
    // The spread is added after normalising, so it also changes the strength a little: (0, 0, 1)
    // plus (0.1, 0, 0) has length about 1.005.
    direction += Vector3(Random::Range(0.0f, spread.x), Random::Range(0.0f, spread.y),
                         Random::Range(0.0f, spread.z));
    Entity* bullet =
        BulletPool::Take(*prefab, endShootPosition->Position(), prefab->GetTransform().Rotation());
    bullet->GetComponent<Rigidbody>()->AddForce(direction * settings.shootingForce,
                                                ForceMode::Impulse);
}

void MoveCrosshair::Action(const Vector2& input) {
    if (!crosshairAttribute)
        return;
    // No frame time enters here: an input of 0.5 at speed 10 moves the crosshair by 5 on every
    // call.
    _outVector = input * crosshairAttribute->speed;
    crosshairAttribute->currentPosition += _outVector;
    crosshairAttribute->MoveCrosshairUi();
}

bool MoveTargetToHitPoint::Iterate() {
    if (!shootingRealtimeData)
        return false;
    // The transform was cached in Awake, so assigning another targetObject later does not redirect
    // the marker.
    if (_transform)
        _transform->SetPosition(shootingRealtimeData->targetPosition);
    return true;
}

CK_REGISTER_TYPE(GunRotate, "Tarvo.Scripts.Actions.GunRotate") {
    type.Base<framework::BaseAction<>>().Field("gunRotateAttribute",
                                               &GunRotate::gunRotateAttribute);
}
CK_REGISTER_TYPE(ShootAction, "Tarvo.Scripts.Actions.ShootAction") {
    type.Base<framework::BaseAction<>>()
        .Field("gunShootAttribute", &ShootAction::gunShootAttribute)
        .Field("startShootPosition", &ShootAction::startShootPosition)
        .Field("endShootPosition", &ShootAction::endShootPosition);
}
CK_REGISTER_TYPE(MoveCrosshair, "Tarvo.Scripts.Actions.MoveCrosshair") {
    type.Base<framework::BaseAction<Vector2>>().Field("crosshairAttribute",
                                                      &MoveCrosshair::crosshairAttribute);
}
// The registered Action casts a single ray without starting the per-tick iteration.
CK_REGISTER_TYPE(CastRayToScreenPoint, "Tarvo.Scripts.Actions.CastRayToScreenPoint") {
    type.Base<framework::IterableFixedUpdateAction>()
        .Field("crosshairAttribute", &CastRayToScreenPoint::crosshairAttribute)
        .Operation("Action", &CastRayToScreenPoint::Action);
}
CK_REGISTER_TYPE(MoveTargetToHitPoint, "Tarvo.Scripts.Actions.MoveTargetToHitPoint") {
    type.Base<framework::IterableUpdateAction>()
        .Field("shootingRealtimeData", &MoveTargetToHitPoint::shootingRealtimeData)
        .Field("targetObject", &MoveTargetToHitPoint::targetObject);
}

}  // namespace ck::road_shooter
