/*
 * Drives the bicycle's physics actions against the body, wheels and views that the fixture
 * supplies, mostly one action at a time. A test writes rider input (vertical, horizontal, brake
 * and reverse flags) into the shared bicycle attribute, runs an action, then reads the result from
 * the wheels, body or transforms. The actions get their input through linked attribute pointers,
 * so those are set first, and the stepped actions get StartAction before FixedUpdate or Update.
 * Crash, reset and contact checks are single DoAction calls. The last test links four actions to
 * the same attributes and lets the physics steps run them together.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.hpp"
#include "framework/attributes/common/contact_attributes.hpp"
#include "games/bicycle/physics/bicycle_contact_actions.hpp"
#include "games/bicycle/physics/bicycle_physics_actions.hpp"
#include "tests/games/bicycle/bicycle_fixture.hpp"

namespace ck::bicycle::test {
namespace {

// The body's velocity is in metres per second, so its length is scaled by 3.6: (3, 0, 4) has
// length 5, which gives 18 km/h.
TEST_F(BicycleTest, SpeedIsTheBodysVelocityInKilometresPerHour) {
    body->SetVelocity({3, 0, 4});
    EXPECT_FLOAT_EQ(attribute->Speed(), 18.0f);
    EXPECT_EQ(&attribute->GetTransform(), &bike->GetTransform());
    // Created: the riding centre of mass is the marker's local position.
    EXPECT_NEAR(body->CenterOfMass().y, -0.1f, 1e-6f);
}

// Both setters react to changes only, so the repeated calls add nothing to the list. The first
// SetCrashed(false) matches the stored value and is silent; the last one comes after a crash and
// can't clear it.
TEST_F(BicycleTest, ActiveFiresOnChangeBeforeStoringAndCrashedStaysSet) {
    std::vector<std::string> seen;
    // The listener records the stored flag at the moment the event fires. It expects 0, so a
    // listener that reads `active` during onActivate still sees the old value.
    attribute->onActivate.AddListener(
        [&] { seen.push_back(std::string("activate:") + (attribute->active ? "1" : "0")); });
    attribute->onDeactivate.AddListener([&] { seen.push_back("deactivate"); });
    attribute->onCrash.AddListener([&] { seen.push_back("crash"); });
    attribute->SetActive(true);
    attribute->SetActive(true);
    attribute->SetActive(false);
    attribute->SetActive(false);
    attribute->SetCrashed(false);
    attribute->SetCrashed(true);
    attribute->SetCrashed(true);
    attribute->SetCrashed(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"activate:0", "deactivate", "crash"}));
    EXPECT_TRUE(attribute->Crashed());
    // Destroyed: listeners added by code go with it.
    EXPECT_EQ(attribute->onCrash.CodeListenerCount(), 1);
    // Called by hand while the attribute still exists, so the listener lists can be counted
    // afterwards.
    attribute->OnDestroy();
    EXPECT_EQ(attribute->onCrash.CodeListenerCount(), 0);
    EXPECT_EQ(attribute->onActivate.CodeListenerCount(), 0);
}

// One input setting and the torques expected after one FixedUpdate. An expected 77 means the
// action left that wheel's torque alone, which is different from writing 0.
struct DriveCase {
    float vertical;
    bool reverse, frontBrake, rearBrake;
    float frontTorque, rearTorque;  // expected; both start at 77
};

TEST_F(BicycleTest, DriveTorqueGoesToTheRearWheelOnly) {
    auto* drive = AddInactive<BicycleAccelerateAction>("Drive", [&](BicycleAccelerateAction& a) {
        a.bicycleAttribute = attribute;
        a.wheelsAttribute = wheels;
    });
    // Forward drive is 600 times vertical, so 0.7 gives 420, and a negative vertical simply pushes
    // backward: -0.5 gives -300. With the reverse flag the factor is -300, so 0.4 gives -120. A
    // brake zeroes the torque of its own wheel, and zero vertical zeroes both.
    const DriveCase cases[] = {
        {1.0f, false, false, false, 77, 600}, {0.4f, true, false, false, 77, -120},
        {0.7f, false, false, true, 77, 0},    {0.7f, false, true, true, 0, 0},
        {0.7f, false, true, false, 0, 420},   {0.0f, false, false, false, 0, 0},
        {0.0f, true, false, false, 0, 0},     {-0.5f, false, false, false, 77, -300},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertical << " rev " << c.reverse << " fb "
                                        << c.frontBrake << " rb " << c.rearBrake);
        // Loaded again for each case, so a torque left by the case before can't pass for a fresh
        // result.
        front->motorTorque = 77;
        rear->motorTorque = 77;
        attribute->vertical = c.vertical;
        attribute->reverse = c.reverse;
        attribute->frontBrake = c.frontBrake;
        attribute->rearBrake = c.rearBrake;
        drive->StartAction();
        drive->FixedUpdate();
        EXPECT_FLOAT_EQ(front->motorTorque, c.frontTorque);
        EXPECT_FLOAT_EQ(rear->motorTorque, c.rearTorque);
    }
}

// A brake needs both its enable switch on the action and its flag on the attribute. If either is
// off the wheel gets 0 written over the old 55, so a released brake doesn't keep holding.
TEST_F(BicycleTest, BrakesUseTheVerticalStrengthAndTheirSwitches) {
    auto* brakes = AddInactive<BicycleBrakeAction>("Brakes", [&](BicycleBrakeAction& a) {
        a.bicycleAttribute = attribute;
        a.wheelsAttribute = wheels;
    });
    brakes->StartAction();
    struct Case {
        bool frontEnabled, rearEnabled, frontBrake, rearBrake;
        float front, rear;
    };
    const Case cases[] = {
        {true, true, true, true, 400, 400}, {true, true, true, false, 400, 0},
        {true, true, false, false, 0, 0},   {false, true, true, true, 0, 400},
        {true, false, true, true, 400, 0},
    };
    // Held at one half for every case, where an applied brake gives 400.
    attribute->vertical = 0.5f;
    for (const Case& c : cases) {
        front->brakeTorque = rear->brakeTorque = 55;
        brakes->frontBrakeEnabled = c.frontEnabled;
        brakes->rearBrakeEnabled = c.rearEnabled;
        attribute->frontBrake = c.frontBrake;
        attribute->rearBrake = c.rearBrake;
        brakes->FixedUpdate();
        EXPECT_FLOAT_EQ(front->brakeTorque, c.front);
        EXPECT_FLOAT_EQ(rear->brakeTorque, c.rear);
    }
}

// The expected stiffness fits 1 + 5 * vertical - 5 * |horizontal|, with a negative result replaced
// by 1 and not by 0. Steering 0.1 gives 0.5 and 0.2 gives exactly 0, but 0.3 would give -0.5 and
// so returns to 1. Grip is therefore not monotonic in the steering.
TEST_F(BicycleTest, RearGripFollowsThrottleAndSteeringButNeverGoesNegative) {
    auto* sim = AddInactive<SimulateBikePhysicsAction>("Sim", [&](SimulateBikePhysicsAction& a) {
        a.bicycleAttribute = attribute;
        a.wheelsAttribute = wheels;
    });
    sim->StartAction();
    rear->forwardFriction.extremumSlip = 0.3f;  // other parameters stay as they were
    struct Case {
        float vertical, horizontal, stiffness;
    };
    // The pairs with 0.1 and -0.1 show that the side doesn't matter. In the last case throttle and
    // steering cancel: 1 + 2.5 - 2.5 = 1.
    const Case cases[] = {{1, 0, 6},    {0, 0, 1},       {0, 0.1f, 0.5f}, {0, -0.1f, 0.5f},
                          {0, 0.3f, 1}, {0, 0.2f, 0.0f}, {0, 1, 1},       {0.5f, 0.5f, 1}};
    for (const Case& c : cases) {
        attribute->vertical = c.vertical;
        attribute->horizontal = c.horizontal;
        sim->FixedUpdate();
        EXPECT_NEAR(rear->forwardFriction.stiffness, c.stiffness, 1e-5f)
            << c.vertical << ", " << c.horizontal;
        // Only the forward stiffness follows the input; sideways grip stays at 2 whatever the
        // rider does.
        EXPECT_FLOAT_EQ(rear->sidewaysFriction.stiffness, 2.0f);
        EXPECT_FLOAT_EQ(rear->forwardFriction.extremumSlip, 0.3f);
    }
    // Centre of mass: steering shifts it along x, throttle toward lower z.
    attribute->vertical = 1.0f;
    // Full left moves the centre by -0.01 in x and full throttle by -0.1 in z, while y keeps the
    // riding height of -0.1.
    attribute->horizontal = -1.0f;
    sim->FixedUpdate();
    EXPECT_NEAR(body->CenterOfMass().x, -0.01f, 1e-6f);
    EXPECT_NEAR(body->CenterOfMass().y, -0.1f, 1e-6f);
    EXPECT_NEAR(body->CenterOfMass().z, -0.1f, 1e-6f);
}

TEST_F(BicycleTest, DragOffsetsFollowInputOnTheGroundAndDecayInTheAir) {
    auto* sim = AddInactive<SimulateBikePhysicsAction>("Sim", [&](SimulateBikePhysicsAction& a) {
        a.bicycleAttribute = attribute;
        a.wheelsAttribute = wheels;
    });
    sim->StartAction();
    // Lets the wheels settle on the ground first, since the offsets take the input only while
    // there is contact.
    Steps(30);
    ASSERT_TRUE(rear->IsGrounded());
    attribute->vertical = 1.0f;
    attribute->horizontal = 0.6f;
    body->SetVelocity({0, 0, 5});
    sim->FixedUpdate();
    // Vertical 1 gives a drag offset of 0.2, and horizontal 0.6 gives an angular offset of 3.
    EXPECT_FLOAT_EQ(sim->DragOffset(), 0.2f);
    EXPECT_FLOAT_EQ(sim->AngularDragOffset(), 3.0f);
    // Read after the update, so the expected drag uses the speed the body has now. At 5 m/s the
    // drag is 0.05 and the angular drag 5 + 0.5 - 3 = 2.5, so steering loosens the body's
    // resistance to turning.
    float s = glm::length(body->Velocity());
    EXPECT_NEAR(body->drag, 0.01f * s, 1e-5f);  // full throttle on the ground
    EXPECT_NEAR(body->angularDrag, 5.0f + 0.1f * s - 3.0f, 1e-5f);

    // Lifted: both wheels leave the ground and the offsets shrink by (1 - step) a tick.
    bike->GetTransform().SetPosition({0, 20, 0});
    body->SetVelocity({0, 0, 0});
    Steps(1);
    ASSERT_FALSE(front->IsGrounded());
    ASSERT_FALSE(rear->IsGrounded());
    // Taken after the first step in the air, so the loop measures pure decay. Vertical and
    // horizontal are still set from before, which shows that input doesn't refill the offsets
    // while both wheels are off the ground.
    float drag = sim->DragOffset(), angular = sim->AngularDragOffset();
    for (int i = 0; i < 3; ++i) {
        Time::SetFixedDeltaTime(0.02f);
        Steps(1);  // the action steps inside the physics tick, where the delta is the step
        drag *= 0.98f;
        angular *= 0.98f;
        EXPECT_NEAR(sim->DragOffset(), drag, 1e-6f);
        EXPECT_NEAR(sim->AngularDragOffset(), angular, 1e-5f);
    }
    // DumpSpeed: velocity * (1 - step); the step itself never calls it.
    body->SetVelocity({10, 0, 0});
    // With a step of 0.02 the factor is 0.98, so 10 becomes 9.8.
    sim->DumpSpeed();
    EXPECT_NEAR(body->Velocity().x, 9.8f, 1e-4f);
}

// The full steering angle falls in a straight line from 20 degrees at rest to 1 degree at 100 km/h
// and stays at 1 beyond that. Halfway, at 50 km/h, it is 10.5. The horizontal input then scales
// it, so -0.5 at rest gives -10.
TEST_F(BicycleTest, SteeringNarrowsWithSpeed) {
    auto* steer = AddInactive<BicycleRotationAction>("Steer", [&](BicycleRotationAction& a) {
        a.bicycleAttribute = attribute;
        a.wheelsAttribute = wheels;
    });
    steer->StartAction();
    struct Case {
        Vector3 velocity;
        float horizontal, angle;
    };
    // Dividing by 3.6 turns the km/h figures into the metres per second that the body takes.
    const Case cases[] = {{{0, 0, 0}, 1, 20},
                          {{0, 0, 0}, -0.5f, -10},
                          {{0, 0, 100 / 3.6f}, 1, 1},
                          {{0, 0, 200 / 3.6f}, 1, 1},
                          {{0, 0, 50 / 3.6f}, 1, 10.5f}};
    for (const Case& c : cases) {
        body->SetVelocity(c.velocity);
        attribute->horizontal = c.horizontal;
        steer->FixedUpdate();
        EXPECT_NEAR(front->steerAngle, c.angle, 1e-3f) << c.velocity.z;
    }
}

TEST_F(BicycleTest, PedalEnergyRisesToTenAndIsUsedUpAfterPedalling) {
    auto* anim =
        AddInactive<BicyclePedalsAnimationAction>("Pedals", [&](BicyclePedalsAnimationAction& a) {
            a.bicycleAttribute = attribute;
            a.pedalsAttribute = pedals;
        });
    anim->StartAction();
    attribute->vertical = 1.0f;
    // More ticks than the energy needs to fill. It stops at the first value that reaches 10, so it
    // may end up to one small increment above.
    for (int i = 0; i < 1200; ++i)
        anim->FixedUpdate();
    EXPECT_LE(anim->Energy(), 10.01f + 1e-4f);
    EXPECT_GE(anim->Energy(), 10.0f);
    EXPECT_FLOAT_EQ(anim->RotationOffset(), 0.0f);
    // Stops pedalling: the offset jumps to 10 - energy and grows by 0.1 a tick.
    attribute->vertical = 0.0f;
    // The offset is based on the energy held when pedalling stops, so it is saved before the tick
    // that starts to use it up.
    float before = anim->Energy();
    anim->FixedUpdate();
    EXPECT_NEAR(anim->RotationOffset(), 10.0f - before, 1e-4f);
    anim->FixedUpdate();
    EXPECT_NEAR(anim->RotationOffset(), 10.0f - before + 0.1f, 1e-4f);
    // The tick limit keeps the loop finite: energy that failed to drain would fail the next check
    // and not hang the test.
    for (int i = 0; i < 200 && anim->Energy() > 0.0f; ++i)
        anim->FixedUpdate();
    EXPECT_LE(anim->Energy(), 0.0f);
    EXPECT_GT(anim->Energy(), -0.1f);
    float offset = anim->RotationOffset();
    // The last drain step may go slightly below zero. The next tick sets the energy to exactly 0
    // and leaves the offset where it was, so the pedals come to rest.
    anim->FixedUpdate();
    EXPECT_EQ(anim->Energy(), 0.0f);
    EXPECT_EQ(anim->RotationOffset(), offset);
}

TEST_F(BicycleTest, CrankTurnsBySpeedOverTransmissionAndPedalsStayLevel) {
    auto* anim =
        AddInactive<BicyclePedalsAnimationAction>("Pedals", [&](BicyclePedalsAnimationAction& a) {
            a.bicycleAttribute = attribute;
            a.pedalsAttribute = pedals;
        });
    Steps(30);
    anim->StartAction();
    attribute->vertical = 1.0f;
    // 15 km/h over a transmission of 3 turns the crank by 5 degrees in this one tick.
    body->SetVelocity({0, 0, 15 / 3.6f});
    anim->FixedUpdate();
    float expected = attribute->Speed() / 3.0f;
    EXPECT_NEAR(anim->RotationAngle(), expected, 1e-4f);
    Quaternion crank = pedals->pedalsRig->LocalRotation();
    EXPECT_NEAR(Angle(Quaternion(1, 0, 0, 0), crank), expected, 1e-2f);
    // The sign matters as well as the size: a positive turn about x tips the crank's up vector
    // toward +z, by sin(5 degrees), about 0.087. The angle check above can't tell the direction.
    EXPECT_NEAR((crank * Vector3Up).z, std::sin(glm::radians(expected)), 1e-4f);  // about x
    // The pedal hangs under the crank, so its local rotation has to undo the crank's for the
    // product to leave up pointing up.
    Vector3 pedalUp =
        pedals->pedalsRig->LocalRotation() * pedals->leftPedal->LocalRotation() * Vector3Up;
    EXPECT_NEAR(pedalUp.y, 1.0f, 1e-5f);
}

TEST_F(BicycleTest, WheelViewsSpinWithRpmUnlessBrakedAndTheForkFollowsTheSteering) {
    auto* anim = AddInactive<BicycleAnimateWheelsRotationAction>(
        "Wheels", [&](BicycleAnimateWheelsRotationAction& a) {
            a.bicycleAttribute = attribute;
            a.wheelsAttribute = wheels;
        });
    anim->StartAction();
    // Contact first, then speed: the wheels need the ground under them for the body's motion to
    // spin them up.
    Steps(20);
    body->SetVelocity({0, 0, 5});
    Steps(20);
    // Guards the check on the front view below, which would mean little if the wheel were barely
    // turning.
    ASSERT_GT(front->Rpm(), 50.0f);
    front->steerAngle = 12.0f;
    Quaternion frontBefore = frontView->GetTransform().LocalRotation();
    Quaternion rearBefore = rearView->GetTransform().LocalRotation();
    // Only the rear is braked, so one update shows both outcomes: the front view spins on while
    // the rear view keeps its rotation exactly.
    attribute->rearBrake = true;
    anim->Update();
    EXPECT_NEAR(fork->LocalEulerAngles().y, 12.0f, 1e-3f);
    EXPECT_GT(Angle(frontBefore, frontView->GetTransform().LocalRotation()), 10.0f);
    EXPECT_EQ(rearView->GetTransform().LocalRotation(), rearBefore);  // braked: stays
}

TEST_F(BicycleTest, CrashStopsTheMotorsAndDropsTheDragAndMovesTheMass) {
    auto* crash = AddInactive<BicycleCrashAction>("Crash", [&](BicycleCrashAction& a) {
        a.bicycleAttribute = attribute;
        a.wheelsAttribute = wheels;
    });
    front->motorTorque = rear->motorTorque = 300;
    crash->DoAction();
    EXPECT_EQ(front->motorTorque, 0.0f);
    EXPECT_EQ(rear->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(body->drag, 0.1f);
    EXPECT_FLOAT_EQ(body->angularDrag, 0.01f);
    Vector3 c = body->CenterOfMass();
    EXPECT_NEAR(c.y, 0.5f, 1e-5f);
    EXPECT_NEAR(c.z, 0.2f, 1e-5f);
    // Runs after the crash has moved the centre to y 0.5, so 0.35 shows that the reset replaces
    // that value.
    auto* reset = AddInactive<ResetCenterOfMassAction>(
        "Reset", [&](ResetCenterOfMassAction& a) { a.bicycleAttribute = attribute; });
    reset->DoAction();
    EXPECT_NEAR(body->CenterOfMass().y, 0.35f, 1e-4f);  // the frame's middle
}

// A contact whose normal points against the velocity (180 degrees): crash and landing both
// fire above their speed, neither at it.
TEST_F(BicycleTest, ContactChecksFireOncePerPointAboveTheirSpeedAndAngle) {
    // The entity stays inactive until both checks have their attributes, so activation finds the
    // references already set.
    Entity* checks = Make("Checks");
    checks->SetActive(false);
    auto* collidable = checks->AddComponent<framework::CollidableAttribute>();
    auto* crash = checks->AddComponent<CheckForCollisionCrashAction>();
    auto* landing = checks->AddComponent<CheckForCollisionLandingAction>();
    crash->bicycleAttribute = landing->bicycleAttribute = attribute;
    crash->collidableAttribute = landing->collidableAttribute = collidable;
    checks->SetActive(true);
    int crashes = 0, landings = 0;
    crash->onCrash.AddListener([&] { ++crashes; });
    landing->onLanding.AddListener([&] { ++landings; });

    struct Case {
        float kmh;
        std::vector<Vector3> normals;  // velocity along +z
        int crashes, landings;
    };
    // The angle is measured between the contact normal and the velocity. A landing counts at 90
    // degrees but not at 45, and a crash at 150 but not at 120, so every crash contact here is a
    // landing too. In the case with 1 and 2, the first normal is at 120 degrees and the second at
    // about 174: both land, only the second crashes.
    const std::vector<Case> cases = {
        {10.0f, {{0, 0, -1}}, 0, 0},
        {11.0f, {{0, 0, -1}}, 1, 1},
        {11.0f, {{0, 0, -1}, {0, 0, -1}}, 2, 2},
        {30.0f, {{0, 1, 0}}, 0, 1},           // 90 degrees: a landing only
        {30.0f, {{0, 0.866f, -0.5f}}, 0, 1},  // 120 degrees
        {30.0f, {{0, 0.5f, -0.866f}}, 1, 1},  // 150 degrees
        {30.0f, {{0, 0.866f, -0.5f}, {0, -0.1f, -0.995f}}, 1, 2},
        {30.0f, {{0, 0.7f, 0.7f}}, 0, 0},
    };
    for (const Case& c : cases) {
        body->SetVelocity({0, 0, c.kmh / 3.6f});
        Collision record;
        for (const Vector3& n : c.normals) {
            ContactPoint p;
            p.normal = glm::normalize(n);
            record.contacts.push_back(p);
        }
        // Both checks read this one stored record, so they judge the same contacts and either
        // could run first.
        collidable->SetCollision(record);
        crashes = landings = 0;
        crash->DoAction();
        landing->DoAction();
        EXPECT_EQ(crashes, c.crashes) << c.kmh << " km/h, " << c.normals.size() << " points";
        EXPECT_EQ(landings, c.landings) << c.kmh << " km/h, " << c.normals.size() << " points";
    }
}

// Everything together on the ground: drive, steer, brake.
TEST_F(BicycleTest, ThePhysicsActionsRideTheBicycle) {
    Entity* actions = Make("Actions");
    actions->SetActive(false);
    auto* sim = actions->AddComponent<SimulateBikePhysicsAction>();
    auto* drive = actions->AddComponent<BicycleAccelerateAction>();
    auto* brake = actions->AddComponent<BicycleBrakeAction>();
    auto* steer = actions->AddComponent<BicycleRotationAction>();
    sim->bicycleAttribute = drive->bicycleAttribute = brake->bicycleAttribute =
        steer->bicycleAttribute = attribute;
    sim->wheelsAttribute = drive->wheelsAttribute = brake->wheelsAttribute =
        steer->wheelsAttribute = wheels;
    actions->SetActive(true);
    // Each action is started once by hand; from then on the physics steps call it.
    for (framework::IterableAction* a :
         std::initializer_list<framework::IterableAction*>{sim, drive, brake, steer})
        a->StartAction();
    Steps(30);
    attribute->vertical = 1.0f;
    Steps(100);
    float fast = attribute->Speed();
    EXPECT_GT(fast, 15.0f);
    // With no steering the ride must stay on its line, so the sideways distance checked later
    // comes from the steering.
    EXPECT_NEAR(bike->GetTransform().Position().x, 0.0f, 0.2f);
    attribute->horizontal = 0.6f;
    attribute->vertical = 0.5f;
    Steps(60);
    EXPECT_GT(bike->GetTransform().Position().x, 0.5f);  // turned right
    attribute->horizontal = 0.0f;
    attribute->vertical = 1.0f;
    // Vertical stays at 1, yet the bicycle isn't driven: the brake flags make the drive action
    // zero both motor torques.
    attribute->frontBrake = attribute->rearBrake = true;
    Steps(150);
    EXPECT_LT(attribute->Speed(), 0.5f);
    // Still upright after the hard stop: 0.95 allows a tilt of about 18 degrees.
    EXPECT_GT(bike->GetTransform().Up().y, 0.95f);
}

}  // namespace
}  // namespace ck::bicycle::test
