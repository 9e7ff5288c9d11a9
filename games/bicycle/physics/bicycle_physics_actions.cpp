/*
 * Turns the steering and throttle values held in the shared BicycleAttribute into rigidbody and
 * wheel collider settings, then poses the visible wheels, fork and pedals to match. The actions
 * don't call each other but meet in the attributes: the steerAngle written by the rotation action
 * is read back by the wheel animation, and the brake flags are read by acceleration, braking and
 * wheel animation alike. Every Iterate here returns true, so none of these actions ends by itself.
 * The registrations at the end publish the tunable fields and a few methods under string names.
 */
#include "games/bicycle/physics/bicycle_physics_actions.hpp"

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/entity.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/math/scalar.hpp"

namespace ck::bicycle {

namespace {
// Clamping t keeps the result between a and b, so a step longer than one second lands on b instead
// of overshooting it.
float LerpTo(float a, float b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
}  // namespace

// --- SimulateBikePhysicsAction ---

void SimulateBikePhysicsAction::DumpSpeed() {
    Rigidbody& body = *bicycleAttribute->bicycleRigidbody;
    // The clamp keeps the velocity factor between 0 and 1, so a call can slow the bike but not
    // reverse it. With a 0.02 s step, a speed of 10 becomes 9.8.
    float t = std::clamp(Time::FixedDeltaTime(), 0.0f, 1.0f);
    body.SetVelocity(body.Velocity() * (1.0f - t));
}

bool SimulateBikePhysicsAction::Iterate() {
    BicycleAttribute& bike = *bicycleAttribute;
    WheelsAttribute& wheels = *wheelsAttribute;
    Rigidbody& body = *bike.bicycleRigidbody;

    // The marker's position is read afresh each tick and is not written to, so the offsets don't
    // add up over time. With the defaults, full steering moves the centre 0.01 along x and full
    // throttle moves it 0.1 back along z.
    Vector3 c = bike.centerOfMass->LocalPosition();
    body.SetCenterOfMass({c.x + centerOfMassHorizontalOffset * bike.horizontal, c.y,
                          c.z - centerOfMassVerticalOffset * bike.vertical});

    // One wheel on the ground is enough for input to reduce drag. Full throttle gives an offset
    // equal to initialDrag, which cancels the base drag below and leaves just the part that grows
    // with speed.
    if (wheels.frontWheelCollider->IsGrounded() || wheels.rearWheelCollider->IsGrounded()) {
        _dragOffset = std::fabs(bike.vertical) * initialDrag;
        _angularDragOffset = std::fabs(bike.horizontal) * initialAngularDrag;
    } else {
        // In the air the input no longer counts. Each tick removes the fraction `step` of what is
        // left of the offsets, so drag climbs back gradually instead of jumping at take-off.
        float step = Time::DeltaTime();
        _dragOffset = LerpTo(_dragOffset, 0.0f, step);
        _angularDragOffset = LerpTo(_angularDragOffset, 0.0f, step);
    }

    float s = glm::length(body.Velocity());
    // With the defaults, a speed of 10 and full throttle on the ground, drag is 0.2 + 0.1 - 0.2 =
    // 0.1; without throttle it is 0.3.
    body.SetDrag(initialDrag + s * dumpDragFactor - _dragOffset);
    body.SetAngularDrag(initialAngularDrag + s * dumpAngularDragFactor - _angularDragOffset);

    WheelCollider& rear = *wheels.rearWheelCollider;
    // The curves are edited as local copies and stored back below; without those two assignments
    // the collider would keep its old grip.
    WheelFrictionCurve forward = rear.forwardFriction;
    WheelFrictionCurve sideways = rear.sidewaysFriction;
    // Throttle adds grip and steering takes it away. With the multiplier at 5, full throttle going
    // straight gives 6, and no throttle with steering at 0.1 gives 0.5. Steering at 0.5 without
    // throttle gives -1.5, which the next line replaces with 1.
    float stiffness = bike.vertical * rearWheelAccelerateStiffnessMultiplier + 1.0f -
                      std::fabs(bike.horizontal) * rearWheelAccelerateStiffnessMultiplier;
    forward.stiffness = stiffness < 0.0f ? 1.0f : stiffness;
    // SpawnSkidMarksAction compares this same value with its threshold, so changing it also
    // changes when rear skid marks appear.
    sideways.stiffness = 2.0f;
    rear.forwardFriction = forward;
    rear.sidewaysFriction = sideways;
    return true;
}

// --- BicycleAccelerateAction ---

bool BicycleAccelerateAction::Iterate() {
    BicycleAttribute& bike = *bicycleAttribute;
    WheelsAttribute& wheels = *wheelsAttribute;
    if (bike.frontBrake)
        wheels.frontWheelCollider->motorTorque = 0.0f;
    // The rear brake wins over the throttle: the drive is cleared and the tick ends here. The
    // front brake above clears just its own wheel and lets the rear one go on driving.
    if (bike.rearBrake) {
        wheels.rearWheelCollider->motorTorque = 0.0f;
        return true;
    }
    // Torque is cleared explicitly when the throttle is released, because otherwise the colliders
    // would keep the value from an earlier tick.
    if (bike.vertical == 0.0f) {
        wheels.frontWheelCollider->motorTorque = 0.0f;
        wheels.rearWheelCollider->motorTorque = 0.0f;
        return true;
    }
    // Reverse drives at half power in the opposite direction: with a power of 100, full throttle
    // gives 100 forwards and -50 in reverse.
    float torque = bike.vertical * bike.acceleratePower;
    if (bike.reverse)
        torque *= -0.5f;
    wheels.rearWheelCollider->motorTorque = torque;
    return true;
}

// --- BicycleBrakeAction ---

bool BicycleBrakeAction::Iterate() {
    BicycleAttribute& bike = *bicycleAttribute;
    WheelsAttribute& wheels = *wheelsAttribute;
    WheelCollider& front = *wheels.frontWheelCollider;
    WheelCollider& rear = *wheels.rearWheelCollider;
    // Both torques start from zero each tick, so releasing a brake or disabling it through its
    // flag lets the wheel go on the next run.
    front.brakeTorque = 0.0f;
    rear.brakeTorque = 0.0f;
    if (frontBrakeEnabled && bike.frontBrake)
        front.brakeTorque = bike.vertical * bike.frontBrakePower;
    if (rearBrakeEnabled && bike.rearBrake)
        rear.brakeTorque = bike.vertical * bike.rearBrakePower;
    return true;
}

// --- BicycleRotationAction ---

bool BicycleRotationAction::Iterate() {
    BicycleAttribute& bike = *bicycleAttribute;
    _bicycleSpeed = bike.Speed();
    // The curve gives the largest steering angle allowed at this speed and the input takes a share
    // of it: a limit of 30 with horizontal at -0.5 steers to -15.
    _maxHandlebarRotationAngle = bike.handlebarRestrictRotationCurve.Evaluate(_bicycleSpeed);
    wheelsAttribute->frontWheelCollider->steerAngle = _maxHandlebarRotationAngle * bike.horizontal;
    return true;
}

// --- BicyclePedalsAnimationAction ---

void BicyclePedalsAnimationAction::Accelerate() {
    // Pedalling removes the lag at once, while energy builds by 0.01 per call up to about 10,
    // which takes some 1000 ticks from empty. The steps are per call, not per second, so the tick
    // rate affects them.
    _rotationOffset = 0.0f;
    if (_energy < 10.0f)
        _energy += 0.01f;
}

void BicyclePedalsAnimationAction::EnergyWaste() {
    // Once energy is used up, the method returns without touching _rotationOffset, so the last lag
    // stays in force until Accelerate clears it.
    if (_energy <= 0.0f) {
        _energy = 0.0f;
        return;
    }
    // The lag grows as energy drains, ten times faster than it was built. With 4 left, the offset
    // becomes 6 and energy drops to 3.9.
    _rotationOffset = 10.0f - _energy;
    _energy -= 0.1f;
}

bool BicyclePedalsAnimationAction::Iterate() {
    BicycleAttribute& bike = *bicycleAttribute;
    _speed = bike.Speed();
    if (bike.vertical > 0.0f)
        Accelerate();
    else
        EnergyWaste();
    // This is the turn for one tick, not scaled by time. At speed 15 with transmission 3 and no
    // lag it is 5; a lag of 6 brings it down to 3. A lag larger than the speed makes it negative.
    // transmission must not be 0, since it is the divisor.
    _rotationAngle = (_speed - _rotationOffset) / static_cast<float>(transmission);
    PedalsAttribute& pedals = *pedalsAttribute;
    Transform& rig = *pedals.pedalsRig;
    rig.SetLocalRotation(rig.LocalRotation() * AngleAxis(_rotationAngle, Vector3Right));
    // The pedals turn by the same angle the other way, which cancels the crank's rotation for
    // pedals parented below the rig and keeps them level.
    for (Transform* pedal : {pedals.rightPedal.Get(), pedals.leftPedal.Get()})
        pedal->SetLocalRotation(pedal->LocalRotation() * AngleAxis(-_rotationAngle, Vector3Right));
    return true;
}

// --- BicycleAnimateWheelsRotationAction ---

bool BicycleAnimateWheelsRotationAction::Iterate() {
    BicycleAttribute& bike = *bicycleAttribute;
    WheelsAttribute& wheels = *wheelsAttribute;
    WheelCollider& front = *wheels.frontWheelCollider;
    // The steering angle comes from the collider, so the view shows what BicycleRotationAction
    // last set rather than the raw input.
    float steer = front.steerAngle;
    for (Transform* t : {bike.frontSuspension.Get(), &wheels.frontWheelView->GetTransform()}) {
        // The y angle is set outright instead of being added to, so steering doesn't build up from
        // frame to frame; x and z are passed back as read.
        Vector3 e = t->LocalEulerAngles();
        t->SetLocalEulerAngles({e.x, steer - e.z, e.z});
    }
    float dt = Time::DeltaTime();
    // Rpm / 60 * 360 is degrees per second, so 60 rpm over a 0.02 s frame turns the view by 7.2
    // degrees. A braked wheel's view stands still whatever its collider's rpm.
    if (!bike.frontBrake) {
        wheels.frontWheelView->GetTransform().Rotate(Vector3Right,
                                                     dt * (front.Rpm() / 60.0f * 360.0f));
    }
    if (!bike.rearBrake) {
        wheels.rearWheelView->GetTransform().Rotate(
            Vector3Right, dt * (wheels.rearWheelCollider->Rpm() / 60.0f * 360.0f));
    }
    return true;
}

// The string names are independent of the C++ identifiers, so renaming a member leaves its
// registered name as it was. Iterate doesn't use DumpSpeed; it is published as an operation
// instead.
CK_REGISTER_TYPE(SimulateBikePhysicsAction, "Brovik.Bicycle.Actions.SimulateBikePhysicsAction") {
    type.Base<framework::IterableFixedUpdateAction>()
        .Field("bicycleAttribute", &SimulateBikePhysicsAction::bicycleAttribute)
        .Field("wheelsAttribute", &SimulateBikePhysicsAction::wheelsAttribute)
        .Field("centerOfMassHorizontalOffset",
               &SimulateBikePhysicsAction::centerOfMassHorizontalOffset)
        .Field("centerOfMassVerticalOffset", &SimulateBikePhysicsAction::centerOfMassVerticalOffset)
        .Field("initialDrag", &SimulateBikePhysicsAction::initialDrag)
        .Field("initialAngularDrag", &SimulateBikePhysicsAction::initialAngularDrag)
        .Field("dumpDragFactor", &SimulateBikePhysicsAction::dumpDragFactor)
        .Field("dumpAngularDragFactor", &SimulateBikePhysicsAction::dumpAngularDragFactor)
        .Field("rearWheelAccelerateStiffnessMultiplier",
               &SimulateBikePhysicsAction::rearWheelAccelerateStiffnessMultiplier)
        .Operation("DumpSpeed", &SimulateBikePhysicsAction::DumpSpeed);
}

// The drive has no settings of its own; its power comes from the BicycleAttribute.
CK_REGISTER_TYPE(BicycleAccelerateAction, "Brovik.Bicycle.Actions.BicycleAccelerateAction") {
    type.Base<framework::IterableFixedUpdateAction>()
        .Field("bicycleAttribute", &BicycleAccelerateAction::bicycleAttribute)
        .Field("wheelsAttribute", &BicycleAccelerateAction::wheelsAttribute);
}

CK_REGISTER_TYPE(BicycleBrakeAction, "Brovik.Bicycle.Actions.BicycleBrakeAction") {
    type.Base<framework::IterableFixedUpdateAction>()
        .Field("bicycleAttribute", &BicycleBrakeAction::bicycleAttribute)
        .Field("wheelsAttribute", &BicycleBrakeAction::wheelsAttribute)
        .Field("frontBrakeEnabled", &BicycleBrakeAction::frontBrakeEnabled)
        .Field("rearBrakeEnabled", &BicycleBrakeAction::rearBrakeEnabled);
}

CK_REGISTER_TYPE(BicycleRotationAction, "Brovik.Bicycle.Actions.BicycleRotationAction") {
    type.Base<framework::IterableFixedUpdateAction>()
        .Field("bicycleAttribute", &BicycleRotationAction::bicycleAttribute)
        .Field("wheelsAttribute", &BicycleRotationAction::wheelsAttribute);
}

// Accelerate and EnergyWaste are published as operations as well as being called by Iterate, so an
// extra call changes the same energy and lag.
CK_REGISTER_TYPE(BicyclePedalsAnimationAction,
                 "Brovik.Bicycle.Actions.BicyclePedalsAnimationAction") {
    type.Base<framework::IterableFixedUpdateAction>()
        .Field("bicycleAttribute", &BicyclePedalsAnimationAction::bicycleAttribute)
        .Field("pedalsAttribute", &BicyclePedalsAnimationAction::pedalsAttribute)
        .Field("transmission", &BicyclePedalsAnimationAction::transmission)
        .Operation("Accelerate", &BicyclePedalsAnimationAction::Accelerate)
        .Operation("EnergyWaste", &BicyclePedalsAnimationAction::EnergyWaste);
}

CK_REGISTER_TYPE(BicycleAnimateWheelsRotationAction,
                 "Brovik.Bicycle.Actions.BicycleAnimateWheelsRotationAction") {
    // This one has the per-frame base, not the physics-tick base of the others, and must agree
    // with the class declaration.
    type.Base<framework::IterableUpdateAction>()
        .Field("bicycleAttribute", &BicycleAnimateWheelsRotationAction::bicycleAttribute)
        .Field("wheelsAttribute", &BicycleAnimateWheelsRotationAction::wheelsAttribute);
}

}  // namespace ck::bicycle
