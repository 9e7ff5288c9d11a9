#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/math/rotation.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::test {
namespace {

// A two-wheeled vehicle: a 100 kg frame on two wheels in line, kept upright by freezing its
// roll (turns about its own forward axis).
class WheelTest : public PhysicsTest {
  protected:
    Entity* bike = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;

    void SetUp() override {
        Ground();
        bike = Make("Bike");
        bike->GetTransform().SetPosition({0, 0.45f, 0});
        auto* frame = bike->AddComponent<BoxCollider>();
        frame->size = {0.3f, 0.4f, 1.6f};
        frame->center = {0, 0.3f, 0};
        body = bike->AddComponent<Rigidbody>();
        body->mass = 100.0f;
        body->constraints = RigidbodyConstraints::FreezeRotationZ;
        body->SetCenterOfMass({0, -0.2f, 0});
        front = Wheel("Front", 0.7f);
        rear = Wheel("Rear", -0.7f);
    }

    WheelCollider* Wheel(const std::string& name, float z) {
        Entity* e = Make(name, &bike->GetTransform());
        e->GetTransform().SetLocalPosition({0, 0, z});
        auto* w = e->AddComponent<WheelCollider>();
        w->radius = 0.35f;
        w->suspensionDistance = 0.2f;
        w->suspensionSpring = JointSpring{20000.0f, 2000.0f, 0.5f};
        w->mass = 10.0f;
        return w;
    }

    float Speed() const { return glm::dot(body->Velocity(), bike->GetTransform().Forward()); }
    // Heading about the world's up, degrees; positive when turned to the right.
    float Heading() const {
        Vector3 f = bike->GetTransform().Forward();
        return std::atan2(f.x, f.z) * 57.2957795f;
    }
};

TEST_F(WheelTest, SuspensionHoldsTheBodyUpAtTheSpringsRest) {
    Steps(150);
    ASSERT_TRUE(front->IsGrounded());
    ASSERT_TRUE(rear->IsGrounded());
    EXPECT_EQ(front->AttachedRigidbody(), body);
    WheelHit hit;
    ASSERT_TRUE(rear->GetGroundHit(hit));
    // Each wheel carries half the weight; the spring sits 490 N / 20000 N/m past its rest.
    EXPECT_NEAR(hit.force + 0.0f, 100 * 9.81f / 2, 25.0f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.collider->GetEntity().GetName(), "Ground");
    float sag = 100 * 9.81f / 2 / 20000.0f;
    EXPECT_NEAR(bike->GetTransform().Position().y, 0.35f + 0.1f - sag, 0.01f);
    Vector3 pos;
    Quaternion rot;
    rear->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.35f, 0.01f);  // the visible wheel sits on the ground
    EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 0.02f);
    EXPECT_NEAR(bike->GetTransform().Up().y, 1.0f, 1e-3f);
}

TEST_F(WheelTest, MotorTorqueDrivesBrakesStopAndSteeringTurns) {
    Steps(50);
    // Drive: the rear wheel pushes the bike forward and spins forward.
    rear->motorTorque = 100.0f;
    Steps(100);
    float driven = Speed();
    EXPECT_GT(driven, 4.0f);
    EXPECT_LT(driven, 12.0f);
    EXPECT_GT(rear->Rpm(), 0.0f);
    // The driven tyre turns faster than the ground passes: it slips to grip.
    float surface = rear->Rpm() / 60 * 2 * 3.14159265f * 0.35f;
    EXPECT_GT(surface, driven);
    EXPECT_LT(surface, 1.5f * driven);
    EXPECT_NEAR(bike->GetTransform().Position().x, 0.0f, 0.1f);
    EXPECT_NEAR(Heading(), 0.0f, 1.0f);
    EXPECT_GT(bike->GetTransform().Up().y, 0.98f);
    WheelHit hit;
    ASSERT_TRUE(rear->GetGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, 0.0f);  // driving
    EXPECT_NEAR(hit.forwardDir.z, 1.0f, 1e-2f);

    // Steer right at speed: the bike turns right and moves that way, still upright.
    front->steerAngle = 15.0f;
    rear->motorTorque = 40.0f;
    Vector3 before = bike->GetTransform().Position();
    Steps(75);
    EXPECT_GT(Heading(), 25.0f);
    EXPECT_GT(bike->GetTransform().Position().x, before.x + 1.0f);
    // Roll is frozen; only pitching while turning tilts it, and barely.
    EXPECT_NEAR(bike->GetTransform().Right().y, 0.0f, 0.02f);
    Vector3 pos;
    Quaternion rot;
    front->GetWorldPose(pos, rot);
    // The visible front wheel's axle is turned 15 degrees right of the frame's.
    Vector3 axle = rot * Vector3Right;
    Vector3 frameAxle = bike->GetTransform().Right();
    float between =
        std::atan2(glm::cross(frameAxle, axle).y, glm::dot(frameAxle, axle)) * 57.2957795f;
    EXPECT_NEAR(between, 15.0f, 1.0f);

    // Brake: it comes to a stop and the wheels stop turning.
    front->steerAngle = 0.0f;
    rear->motorTorque = 0.0f;
    front->brakeTorque = 300.0f;
    rear->brakeTorque = 300.0f;
    float speed = Speed();
    Steps(10);
    EXPECT_LT(Speed(), speed - 0.5f);
    Steps(200);
    EXPECT_NEAR(Speed(), 0.0f, 0.05f);
    EXPECT_NEAR(rear->Rpm(), 0.0f, 1.0f);
    EXPECT_GT(bike->GetTransform().Up().y, 0.98f);
}

// What a rider's rig does every physics step: the throttle moves the centre of mass back and
// the steering moves it sideways, drag follows speed, the rear tyre's grip follows the
// throttle, the rear wheel drives, both brake, and the steering narrows with speed.
class RiderRig : public Component {
  public:
    Rigidbody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    Vector3 seat{0.0f};
    float throttle = 0.0f;
    float steer = 0.0f;  // -1 .. 1
    bool braking = false;
    int airborneSteps = 0;

    void FixedUpdate() override {
        body->SetCenterOfMass(seat + Vector3(0.01f * steer, 0.0f, -0.1f * throttle));
        float speed = glm::length(body->Velocity());
        body->SetDrag(0.2f + 0.01f * speed - 0.2f * throttle);
        body->SetAngularDrag(5.0f + 0.1f * speed - 5.0f * std::fabs(steer));
        float grip = throttle * 5.0f + 1.0f - std::fabs(steer) * 5.0f;
        rear->forwardFriction.stiffness = grip < 0.0f ? 1.0f : grip;
        rear->sidewaysFriction.stiffness = 2.0f;
        rear->motorTorque = braking ? 0.0f : throttle * 600.0f;
        front->brakeTorque = rear->brakeTorque = braking ? throttle * 800.0f : 0.0f;
        float t = std::clamp(speed * 3.6f / 100.0f, 0.0f, 1.0f);
        front->steerAngle = (20.0f - 19.0f * t * t * (3.0f - 2.0f * t)) * steer;
        if (!front->IsGrounded() || !rear->IsGrounded())
            ++airborneSteps;
    }
};

TEST_F(WheelTest, ARigShiftingTheMassEveryStepRidesBrakesAndTurns) {
    auto* rig = bike->AddComponent<RiderRig>();
    rig->body = body;
    rig->front = front;
    rig->rear = rear;
    rig->seat = body->CenterOfMass();
    Steps(50);
    rig->airborneSteps = 0;
    auto loads = [&](float& frontLoad, float& rearLoad) {
        WheelHit f, r;
        ASSERT_TRUE(front->GetGroundHit(f));
        ASSERT_TRUE(rear->GetGroundHit(r));
        frontLoad = f.force;
        rearLoad = r.force;
    };
    float frontLoad = 0.0f, rearLoad = 0.0f;

    // Drive: it gathers speed straight ahead, its weight on the rear wheel.
    rig->throttle = 0.6f;
    Steps(50);
    EXPECT_GT(Speed(), 6.0f);
    EXPECT_NEAR(Heading(), 0.0f, 1.0f);
    EXPECT_NEAR(body->CenterOfMass().z, rig->seat.z - 0.06f, 1e-5f);
    loads(frontLoad, rearLoad);
    EXPECT_GT(rearLoad, frontLoad + 200.0f);

    // Lean into a right turn a little more each step: it turns right, still upright.
    rig->throttle = 0.5f;
    Vector3 before = bike->GetTransform().Position();
    for (int i = 0; i < 75; ++i) {
        rig->steer = std::min(0.5f, 0.02f * static_cast<float>(i));
        Steps(1);
    }
    EXPECT_NEAR(body->CenterOfMass().x, rig->seat.x + 0.005f, 1e-5f);
    EXPECT_GT(Heading(), 15.0f);
    EXPECT_GT(bike->GetTransform().Position().x, before.x + 1.5f);
    EXPECT_GT(Speed(), 5.0f);
    EXPECT_GT(bike->GetTransform().Up().y, 0.99f);

    // Full brakes: the weight comes forward and it stops, wheels locked, still upright.
    rig->steer = 0.0f;
    rig->throttle = 1.0f;
    rig->braking = true;
    Steps(20);
    EXPECT_GT(Speed(), 1.0f);
    loads(frontLoad, rearLoad);
    EXPECT_GT(frontLoad, rearLoad);
    Steps(80);
    EXPECT_NEAR(Speed(), 0.0f, 0.1f);
    EXPECT_NEAR(rear->Rpm(), 0.0f, 1.0f);
    EXPECT_NEAR(front->Rpm(), 0.0f, 1.0f);
    EXPECT_GT(bike->GetTransform().Up().y, 0.99f);
    // Both wheels kept the ground the whole ride.
    EXPECT_EQ(rig->airborneSteps, 0);
}

TEST_F(WheelTest, CoastingWheelsSlowWithoutGrip) {
    Steps(20);
    body->SetVelocity({0, 0, 5});
    Steps(25);
    // Rolling without drive: the wheels match the ground speed.
    EXPECT_NEAR(front->Rpm() / 60 * 2 * 3.14159265f * 0.35f, Speed(), 0.1f);
    // A wheel in the air keeps no contact.
    bike->GetTransform().SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_FALSE(front->IsGrounded());
    WheelHit hit;
    EXPECT_FALSE(front->GetGroundHit(hit));
}

TEST(WheelFrictionCurveTest, RisesToTheExtremumAndSettlesOnTheAsymptote) {
    WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
    EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.2f), 1.0f);  // half way up, times the stiffness
    EXPECT_FLOAT_EQ(c.Evaluate(-0.4f), 2.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.6f), 1.5f);  // the smooth step's middle
    EXPECT_FLOAT_EQ(c.Evaluate(3.0f), 1.0f);
}

}  // namespace
}  // namespace ck::test

namespace ck::test {
namespace {

TEST_F(WheelTest, ADrivenWheelInTheAirStopsAtItsRpmLimit) {
    bike->GetTransform().SetPosition({0, 50, 0});
    body->isKinematic = true;
    rear->motorTorque = 600.0f;
    rear->maxRpm = 1200.0f;
    front->maxRpm = 0.0f;  // no limit
    front->motorTorque = 600.0f;
    Steps(200);
    EXPECT_FALSE(rear->IsGrounded());
    EXPECT_NEAR(rear->Rpm(), 1200.0f, 1e-2f);
    EXPECT_GT(front->Rpm(), 5000.0f);
    rear->motorTorque = -600.0f;
    Steps(400);
    EXPECT_NEAR(rear->Rpm(), -1200.0f, 1e-2f);
}

}  // namespace
}  // namespace ck::test
