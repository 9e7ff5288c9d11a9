/*
 * Decides from the last recorded collision whether the bicycle crashed or landed, and prepares the
 * body for tumbling once it has crashed. Both checks share one test on speed and contact angle and
 * differ in their thresholds and in the event they fire. They report through their own events and
 * leave the bicycle's crashed flag alone, so whatever listens has to set it.
 */
#include "games/bicycle/physics/bicycle_contact_actions.hpp"

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/vector.hpp"

namespace ck::bicycle {

namespace {

// Fires `event` once per contact point of the last collision whose normal is at least
// `minimumAngle` degrees from the body's velocity, when faster than `minimumSpeed` km/h.
void CheckContacts(BicycleAttribute& bike, framework::CollidableAttribute& collidable,
                   float minimumAngle, float minimumSpeed, framework::WiredEvent<>& event) {
    // Comes before the collision lookup, so a slow bicycle returns quietly even when nothing has
    // been recorded, where a fast one would throw.
    if (bike.Speed() <= minimumSpeed)
        return;
    const std::optional<Collision>& collision = collidable.GetCollision();
    if (!collision)
        throw MissingReferenceError("CollidableAttribute has no collision recorded yet");
    // This is the velocity at the moment the action runs, not one stored with the collision.
    Vector3 velocity = bike.bicycleRigidbody->Velocity();
    for (const ContactPoint& contact : collision->contacts) {
        // Sliding along flat ground gives 90 degrees and a head-on wall 180. Falling at 3 m/s
        // while moving forward at 4 gives about 127 against level ground. Several matching points
        // fire the event several times, so listeners must cope with repeats.
        if (Angle(velocity, contact.normal) >= minimumAngle)
            event.Invoke();
    }
}

}  // namespace

void BicycleCrashAction::Action() {
    BicycleAttribute& bike = *bicycleAttribute;
    WheelsAttribute& wheels = *wheelsAttribute;
    // Cleared once, not held at zero: a later write to motorTorque would drive the wheels again.
    wheels.rearWheelCollider->motorTorque = 0.0f;
    wheels.frontWheelCollider->motorTorque = 0.0f;
    Rigidbody& body = *bike.bicycleRigidbody;
    // ResetCenterOfMassAction does not undo these drag values.
    body.SetDrag(0.1f);
    body.SetAngularDrag(0.01f);
    // The marker's place in the body's frame (position and rotation, unscaled), wherever it
    // hangs in the hierarchy.
    const Transform& root = bike.GetTransform();
    Vector3 offset = bike.crashCenterOfMass->Position() - root.Position();
    // Undoing the body's rotation brings the world offset into its frame: with the body turned 180
    // degrees about the vertical, (0, 0.5, 1) becomes (0, 0.5, -1).
    body.SetCenterOfMass(glm::inverse(root.Rotation()) * offset);
}

void CheckForCollisionCrashAction::Action() {
    CheckContacts(*bicycleAttribute, *collidableAttribute, minimumCrashAngle, minimumCrashVelocity,
                  onCrash);
}

// Independent of the crash check, so one contact can satisfy both if the thresholds allow it.
void CheckForCollisionLandingAction::Action() {
    CheckContacts(*bicycleAttribute, *collidableAttribute, minimumLandingAngle,
                  minimumLandingVelocity, onLanding);
}

// Goes back to the rigidbody's own centre, unlike SetRideCenterOfMass, which applies the riding
// marker.
void ResetCenterOfMassAction::Action() {
    bicycleAttribute->bicycleRigidbody->ResetCenterOfMass();
}

CK_REGISTER_TYPE(BicycleCrashAction, "Brovik.Bicycle.Actions.BicycleCrashAction") {
    type.Base<framework::BaseAction<>>()
        .Field("bicycleAttribute", &BicycleCrashAction::bicycleAttribute)
        .Field("wheelsAttribute", &BicycleCrashAction::wheelsAttribute);
}

// The onCrash registered here belongs to the action and is separate from the event of the same
// name on BicycleAttribute.
CK_REGISTER_TYPE(CheckForCollisionCrashAction,
                 "Brovik.Bicycle.Actions.CheckForCollisionCrashAction") {
    type.Base<framework::BaseAction<>>()
        .Field("bicycleAttribute", &CheckForCollisionCrashAction::bicycleAttribute)
        .Field("collidableAttribute", &CheckForCollisionCrashAction::collidableAttribute)
        .Field("minimumCrashAngle", &CheckForCollisionCrashAction::minimumCrashAngle)
        .Field("minimumCrashVelocity", &CheckForCollisionCrashAction::minimumCrashVelocity)
        .Field("onCrash", &CheckForCollisionCrashAction::onCrash);
}

CK_REGISTER_TYPE(CheckForCollisionLandingAction,
                 "Brovik.Bicycle.Actions.CheckForCollisionLandingAction") {
    type.Base<framework::BaseAction<>>()
        .Field("bicycleAttribute", &CheckForCollisionLandingAction::bicycleAttribute)
        .Field("collidableAttribute", &CheckForCollisionLandingAction::collidableAttribute)
        .Field("minimumLandingAngle", &CheckForCollisionLandingAction::minimumLandingAngle)
        .Field("minimumLandingVelocity", &CheckForCollisionLandingAction::minimumLandingVelocity)
        .Field("onLanding", &CheckForCollisionLandingAction::onLanding);
}

CK_REGISTER_TYPE(ResetCenterOfMassAction, "Brovik.Bicycle.Actions.ResetCenterOfMassAction") {
    type.Base<framework::BaseAction<>>().Field("bicycleAttribute",
                                               &ResetCenterOfMassAction::bicycleAttribute);
}

}  // namespace ck::bicycle
