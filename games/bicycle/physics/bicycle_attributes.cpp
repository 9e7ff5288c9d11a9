/*
 * Keeps the bicycle's shared state and announces its changes through events. Awake caches the
 * body's transform and sets the riding centre of mass, so both references must be assigned by
 * then. Activation can be switched back and forth, while a crash goes one way, and the two setters
 * order their event and their store differently.
 */
#include "games/bicycle/physics/bicycle_attributes.hpp"

#include <glm/geometric.hpp>

#include "engine/core/entity.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::bicycle {

// The steering limit runs from 20 degrees at a standstill down to 1 degree at 100 km/h.
BicycleAttribute::BicycleAttribute()
    : handlebarRestrictRotationCurve{Keyframe{0.0f, 20.0f, 0.0f, 0.0f},
                                     Keyframe{100.0f, 1.0f, 0.0f, 0.0f}} {}

// Listeners still read the old value of active, so one that calls this again with the same value
// would pass the check and fire the event anew.
void BicycleAttribute::SetActive(bool value) {
    if (value == active)
        return;
    if (value)
        onActivate.Invoke();
    else
        onDeactivate.Invoke();
    active = value;
}

void BicycleAttribute::SetCrashed(bool value) {
    if (!value || crashed)
        return;
    // Stored before the event, so listeners see the crash and a nested call returns at once. The
    // active flag is left as it was.
    crashed = true;
    onCrash.Invoke();
}

float BicycleAttribute::Speed() const {
    // The full velocity counts, falling included, and the result has no sign: 10 m/s in any
    // direction is 36 km/h.
    return glm::length(bicycleRigidbody->Velocity()) * 3.6f;
}

Transform& BicycleAttribute::GetTransform() const {
    return *_transform;
}

// The marker's local position is passed on unconverted, so it has to be a direct child of the body
// for the two frames to agree.
void BicycleAttribute::SetRideCenterOfMass() {
    bicycleRigidbody->SetCenterOfMass(centerOfMass->LocalPosition());
}

void BicycleAttribute::Awake() {
    _transform = Ref<Transform>(&bicycleRigidbody->GetTransform());
    SetRideCenterOfMass();
}

// Among the listeners dropped is the one BicycleControlSystem::Init adds to onCrash.
void BicycleAttribute::OnDestroy() {
    onActivate.RemoveAllListeners();
    onDeactivate.RemoveAllListeners();
    onCrash.RemoveAllListeners();
}

// The flags active and crashed are bound as plain members, so setting them as fields fires no
// event; the operations go through the setters.
CK_REGISTER_TYPE(BicycleAttribute, "Brovik.Bicycle.Attributes.BicycleAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("active", &BicycleAttribute::active)
        .Field("crashed", &BicycleAttribute::crashed)
        .Field("vertical", &BicycleAttribute::vertical)
        .Field("horizontal", &BicycleAttribute::horizontal)
        .Field("frontBrake", &BicycleAttribute::frontBrake)
        .Field("rearBrake", &BicycleAttribute::rearBrake)
        .Field("reverse", &BicycleAttribute::reverse)
        .Field("bicycleRigidbody", &BicycleAttribute::bicycleRigidbody)
        .Field("frontSuspension", &BicycleAttribute::frontSuspension)
        .Field("centerOfMass", &BicycleAttribute::centerOfMass)
        .Field("crashCenterOfMass", &BicycleAttribute::crashCenterOfMass)
        .Field("handlebarRestrictRotationCurve", &BicycleAttribute::handlebarRestrictRotationCurve)
        .Field("frontBrakePower", &BicycleAttribute::frontBrakePower)
        .Field("rearBrakePower", &BicycleAttribute::rearBrakePower)
        .Field("acceleratePower", &BicycleAttribute::acceleratePower)
        .Field("onActivate", &BicycleAttribute::onActivate)
        .Field("onDeactivate", &BicycleAttribute::onDeactivate)
        .Field("onCrash", &BicycleAttribute::onCrash)
        .Operation("SetActive", &BicycleAttribute::SetActive)
        .Operation("SetCrashed", &BicycleAttribute::SetCrashed)
        .Operation("SetRideCenterOfMass", &BicycleAttribute::SetRideCenterOfMass);
}

CK_REGISTER_TYPE(WheelsAttribute, "Brovik.Bicycle.Attributes.WheelsAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("frontWheelCollider", &WheelsAttribute::frontWheelCollider)
        .Field("frontWheelView", &WheelsAttribute::frontWheelView)
        .Field("rearWheelCollider", &WheelsAttribute::rearWheelCollider)
        .Field("rearWheelView", &WheelsAttribute::rearWheelView);
}

CK_REGISTER_TYPE(PedalsAttribute, "Brovik.Bicycle.Attributes.PedalsAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("pedalsRig", &PedalsAttribute::pedalsRig)
        .Field("leftPedal", &PedalsAttribute::leftPedal)
        .Field("rightPedal", &PedalsAttribute::rightPedal);
}

}  // namespace ck::bicycle
