#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::test {
namespace {

class RigidbodyTest : public PhysicsTest {
  protected:
    // A body floating without gravity, ready to be pushed.
    Rigidbody* Floating(const std::string& name, float mass, const Vector3& at = {0, 10, 0}) {
        Entity* e = BodyBox(name, at, Vector3(1.0f), mass);
        auto* rb = e->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->angularDrag = 0.0f;
        return rb;
    }
};

TEST_F(RigidbodyTest, FallsUnderGravityAndWritesItsPoseBack) {
    Entity* e = BodyBox("Box", {0, 10, 0});
    auto* rb = e->GetComponent<Rigidbody>();
    Steps(50);  // one second
    EXPECT_NEAR(rb->Velocity().y, -9.81f, 1e-3f);
    // Semi-implicit Euler: y drops by g dt^2 n (n + 1) / 2.
    float expected = 10.0f - 9.81f * kStep * kStep * 50 * 51 / 2;
    EXPECT_NEAR(e->GetTransform().Position().y, expected, 1e-3f);
    EXPECT_NEAR(rb->Position().y, expected, 1e-3f);
    EXPECT_EQ(engine.GetModule<PhysicsWorld>().StepCount(), 50);
}

TEST_F(RigidbodyTest, GravityCanBeTurnedOffPerBodyAndChangedForTheWorld) {
    auto* floating = BodyBox("Floating", {0, 10, 0})->GetComponent<Rigidbody>();
    floating->useGravity = false;  // a field write takes effect at the next step
    auto* falling = BodyBox("Falling", {5, 10, 0})->GetComponent<Rigidbody>();
    Steps(10);
    EXPECT_EQ(floating->Velocity(), Vector3(0.0f));
    EXPECT_LT(falling->Velocity().y, -1.0f);
    falling->SetVelocity(Vector3(0.0f));
    Physics::SetGravity({2, 0, 0});
    EXPECT_EQ(Physics::Gravity(), Vector3(2, 0, 0));
    Steps(10);
    EXPECT_NEAR(falling->Velocity().x, 2.0f * 10 * kStep, 1e-4f);
    EXPECT_EQ(floating->Velocity(), Vector3(0.0f));
}

TEST_F(RigidbodyTest, DragDividesVelocityByOnePlusDragTimesStepEachStep) {
    auto* rb = Floating("Box", 1.0f);
    rb->drag = 2.0f;
    rb->angularDrag = 3.0f;
    Steps(1);
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 4, 0});
    Steps(10);
    EXPECT_NEAR(rb->Velocity().x, 10.0f / std::pow(1.0f + 2.0f * kStep, 10.0f), 1e-3f);
    EXPECT_NEAR(rb->AngularVelocity().y, 4.0f / std::pow(1.0f + 3.0f * kStep, 10.0f), 1e-3f);
}

// Acceleration and velocity change ignore the mass; force and impulse divide by it.
TEST_F(RigidbodyTest, ForceModesAndMass) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // velocity after one step from a push of 10 along x
    };
    const Case cases[] = {
        {ForceMode::Force, 1, 10 * kStep},
        {ForceMode::Force, 4, 10 * kStep / 4},
        {ForceMode::Acceleration, 1, 10 * kStep},
        {ForceMode::Acceleration, 4, 10 * kStep},
        {ForceMode::Impulse, 1, 10},
        {ForceMode::Impulse, 4, 2.5f},
        {ForceMode::VelocityChange, 1, 10},
        {ForceMode::VelocityChange, 4, 10},
    };
    int i = 0;
    for (const Case& c : cases) {
        auto* rb = Floating("Box" + std::to_string(i), c.mass, {3.0f * i, 10, 0});
        ++i;
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-4f)
            << "mode " << static_cast<int>(c.mode) << " mass " << c.mass;
    }
}

TEST_F(RigidbodyTest, TorqueAccelerationIgnoresInertia) {
    auto* small = Floating("Small", 1.0f, {0, 10, 0});
    auto* heavy = Floating("Heavy", 50.0f, {5, 10, 0});
    Steps(1);
    small->AddTorque({0, 3, 0}, ForceMode::Acceleration);
    heavy->AddTorque({0, 3, 0}, ForceMode::Acceleration);
    Steps(1);
    EXPECT_NEAR(small->AngularVelocity().y, 3 * kStep, 1e-4f);
    EXPECT_NEAR(heavy->AngularVelocity().y, 3 * kStep, 1e-4f);
    small->AddTorque({0, 1, 0}, ForceMode::Impulse);
    heavy->AddTorque({0, 1, 0}, ForceMode::Impulse);
    // A unit cube of mass m has inertia m / 6 about each axis.
    EXPECT_NEAR(small->AngularVelocity().y, 3 * kStep + 6.0f, 1e-2f);
    EXPECT_NEAR(heavy->AngularVelocity().y, 3 * kStep + 6.0f / 50, 1e-3f);
}

TEST_F(RigidbodyTest, FrozenRotationAxesAreTheBodysOwn) {
    // Turned 90 degrees about y, the body's x axis is the world's -z.
    auto* rb = Floating("Box", 1.0f);
    rb->GetTransform().SetRotation(Euler(0, 90, 0));
    rb->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    Steps(1);
    EXPECT_EQ(static_cast<int>(rb->constraints), 80);
    // An off-centre push in every direction: only the turn about the body's y survives.
    rb->AddForceAtPosition({3, 2, 1}, rb->WorldCenterOfMass() + Vector3(0.4f, 0.3f, -0.5f),
                           ForceMode::Impulse);
    Steps(20);
    Vector3 w = rb->AngularVelocity();
    EXPECT_NEAR(w.x, 0.0f, 1e-4f);
    EXPECT_NEAR(w.z, 0.0f, 1e-4f);
    EXPECT_GT(std::fabs(w.y), 0.1f);
    // Its up axis still points up.
    EXPECT_NEAR(rb->GetTransform().Up().y, 1.0f, 1e-4f);
    EXPECT_GT(rb->Velocity().x, 1.0f);
}

TEST_F(RigidbodyTest, FreezeAllAndFreezePosition) {
    auto* still = BodyBox("Still", {0, 5, 0})->GetComponent<Rigidbody>();
    still->constraints = RigidbodyConstraints::FreezeAll;
    auto* slider = BodyBox("Slider", {5, 5, 0})->GetComponent<Rigidbody>();
    slider->constraints = RigidbodyConstraints::FreezePositionY;
    Steps(1);
    still->AddForceAtPosition({5, 5, 5}, {0.5f, 5.5f, 0.5f}, ForceMode::Impulse);
    slider->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_EQ(still->GetTransform().Position(), Vector3(0, 5, 0));
    EXPECT_NEAR(glm::length(still->AngularVelocity()), 0.0f, 1e-6f);
    EXPECT_NEAR(slider->GetTransform().Position().y, 5.0f, 1e-6f);  // gravity cannot pull it
    EXPECT_NEAR(slider->GetTransform().Position().x, 5.0f + 10 * kStep, 1e-3f);
}

TEST_F(RigidbodyTest, CentreOfMassIsComputedFromTheColliders) {
    Entity* e = Make("Dumbbell");
    e->GetTransform().SetPosition({0, 10, 0});
    Entity* big = Make("Big", &e->GetTransform());
    big->GetTransform().SetLocalPosition({-1, 0, 0});
    big->AddComponent<BoxCollider>()->size = Vector3(2.0f);  // volume 8
    Entity* small = Make("Small", &e->GetTransform());
    small->GetTransform().SetLocalPosition({3, 0, 0});
    small->AddComponent<BoxCollider>()->size = Vector3(1.0f);  // volume 1
    auto* rb = e->AddComponent<Rigidbody>();
    // (8 * -1 + 1 * 3) / 9
    EXPECT_NEAR(rb->CenterOfMass().x, -5.0f / 9.0f, 1e-5f);
    rb->SetCenterOfMass({0, 1, 0});
    EXPECT_EQ(rb->CenterOfMass(), Vector3(0, 1, 0));
    EXPECT_NEAR(rb->WorldCenterOfMass().y, 11.0f, 1e-5f);
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->CenterOfMass().x, -5.0f / 9.0f, 1e-5f);
    // Moving the centre does not move the body.
    EXPECT_EQ(e->GetTransform().Position(), Vector3(0, 10, 0));
}

// A tall box stands on the ground; with its centre of mass beyond the edge of its base it
// tips over toward that side.
TEST_F(RigidbodyTest, CentreOfMassDecidesWhichWayABodyTips) {
    Ground();
    auto* upright = BodyBox("Upright", {0, 1, 0}, {0.5f, 2, 0.5f})->GetComponent<Rigidbody>();
    auto* tipping = BodyBox("Tipping", {5, 1, 0}, {0.5f, 2, 0.5f})->GetComponent<Rigidbody>();
    tipping->SetCenterOfMass({0.6f, 0.5f, 0});
    auto* other = BodyBox("Other", {10, 1, 0}, {0.5f, 2, 0.5f})->GetComponent<Rigidbody>();
    other->SetCenterOfMass({-0.6f, 0.5f, 0});
    Steps(150);
    EXPECT_NEAR(upright->GetTransform().Up().y, 1.0f, 1e-3f);
    // Falling toward +x turns up toward +x, and the other one the other way.
    EXPECT_GT(tipping->GetTransform().Up().x, 0.9f);
    EXPECT_LT(other->GetTransform().Up().x, -0.9f);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowMovesAndPushDynamicOnes) {
    auto* pusher = BodyBox("Pusher", {0, 0.5f, 0})->GetComponent<Rigidbody>();
    pusher->isKinematic = true;
    auto* crate = Floating("Crate", 1.0f, {1.5f, 0.5f, 0});
    Steps(5);
    EXPECT_EQ(pusher->GetTransform().Position(), Vector3(0, 0.5f, 0));  // no gravity for it
    for (int i = 1; i <= 25; ++i) {
        pusher->MovePosition({0.04f * i, 0.5f, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->GetTransform().Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(pusher->Velocity().x, 2.0f, 1e-2f);  // 0.04 m per 0.02 s step
    EXPECT_GT(crate->GetTransform().Position().x, 1.9f);
    EXPECT_GT(crate->Velocity().x, 0.5f);
    // Forces do nothing to a kinematic body.
    pusher->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    Steps(2);
    EXPECT_NEAR(pusher->GetTransform().Position().x, 1.0f, 1e-4f);
    // Turning it by MoveRotation gives it the matching spin for that step.
    pusher->MoveRotation(Euler(0, 9, 0));
    Steps(1);
    EXPECT_NEAR(Angle(pusher->GetTransform().Rotation(), Euler(0, 9, 0)), 0.0f, 0.01f);
    EXPECT_NEAR(pusher->AngularVelocity().y, 9.0f / 57.2957795f / kStep, 1e-2f);
}

TEST_F(RigidbodyTest, RelativeForcesFollowTheBodysAxes) {
    auto* rb = Floating("Box", 2.0f);
    rb->GetTransform().SetRotation(Euler(0, 90, 0));  // its forward is the world's right
    Steps(1);
    rb->AddRelativeForce({0, 0, 4}, ForceMode::Impulse);
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().z, 0.0f, 1e-4f);
    rb->AddRelativeTorque({0, 0, 1}, ForceMode::VelocityChange);  // about its own z: world x
    EXPECT_NEAR(rb->AngularVelocity().x, 1.0f, 1e-3f);
}

TEST_F(RigidbodyTest, SleepingBodiesWakeForSettersAndForces) {
    Ground();
    auto* rb = BodyBox("Box", {0, 0.5f, 0})->GetComponent<Rigidbody>();
    Steps(1);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    Steps(1);
    EXPECT_GT(rb->GetTransform().Position().y, 0.55f);
    // Settled bodies go to sleep on their own and keep their place.
    Steps(400);
    EXPECT_TRUE(rb->IsSleeping());
    Vector3 rest = rb->GetTransform().Position();
    rb->SetVelocity({1, 0, 0});
    EXPECT_FALSE(rb->IsSleeping());
    Steps(1);
    EXPECT_GT(rb->GetTransform().Position().x, rest.x + 0.01f);
    rb->Sleep();
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    // With no threshold nothing ever counts as resting.
    EXPECT_FLOAT_EQ(Physics::SleepThreshold(), 0.4f);
    Physics::SetSleepThreshold(0.0f);
    Steps(400);
    EXPECT_FALSE(rb->IsSleeping());
}

// A box asleep on a static plank and one asleep on another body: once the support goes, or
// moves away, or shrinks, the sleeper falls at once instead of hanging in the air.
TEST_F(RigidbodyTest, ASleeperFallsWhenItsSupportGoes) {
    struct Case {
        const char* name;
        std::function<void(Entity*)> remove;  // done to both supports
    };
    const std::vector<Case> cases = {
        {"destroyed", [](Entity* e) { DestroyImmediate(e); }},
        {"collider disabled", [](Entity* e) { e->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"deactivated", [](Entity* e) { e->SetActive(false); }},
        {"moved away",
         [](Entity* e) {
             e->GetTransform().SetPosition(e->GetTransform().Position() + Vector3(20, 0, 0));
         }},
        {"shrunk", [](Entity* e) { e->GetComponent<BoxCollider>()->SetSize(Vector3(0.05f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground();
        Entity* plank = StaticBox("Plank", {0, 2.0f, 0}, {2, 0.2f, 2});
        Entity* onPlank = BodyBox("OnPlank", {0.7f, 2.6f, 0});
        Entity* base = BodyBox("Base", {5, 0.5f, 0});
        Entity* onBase = BodyBox("OnBase", {5.3f, 1.5f, 0});
        Steps(200);
        ASSERT_TRUE(onPlank->GetComponent<Rigidbody>()->IsSleeping());
        ASSERT_TRUE(onBase->GetComponent<Rigidbody>()->IsSleeping());
        c.remove(plank);
        c.remove(base);
        Steps(25);  // half a second: a free fall of 1.27 m
        EXPECT_LT(onPlank->GetTransform().Position().y, 1.6f);
        EXPECT_LT(onBase->GetTransform().Position().y, 0.7f);  // down on the ground
        for (Entity* e : scene().RootEntities())
            DestroyImmediate(e);
        Steps(1);
    }
}

// A NaN would spread from the body through its contacts to its neighbours: it is refused.
TEST_F(RigidbodyTest, NonFiniteInputIsRefusedWithAnError) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* operation;
        std::function<void(Rigidbody&)> call;
    };
    const std::vector<Case> cases = {
        {"AddForce",
         [&](Rigidbody& r) {
             r.AddForce({nan, 0, 0}, ForceMode::Impulse);
         }},
        {"AddForce",
         [&](Rigidbody& r) {
             r.AddRelativeForce({0, inf, 0});
         }},
        {"AddTorque",
         [&](Rigidbody& r) {
             r.AddTorque({0, 0, nan});
         }},
        {"AddForceAtPosition",
         [&](Rigidbody& r) {
             r.AddForceAtPosition({1, 0, 0}, {nan, 0, 0});
         }},
        {"AddExplosionForce",
         [&](Rigidbody& r) {
             r.AddExplosionForce(nan, {0, 0, 0}, 5, 0, ForceMode::Impulse);
         }},
        {"SetVelocity",
         [&](Rigidbody& r) {
             r.SetVelocity({nan, nan, nan});
         }},
        {"SetAngularVelocity",
         [&](Rigidbody& r) {
             r.SetAngularVelocity({inf, 0, 0});
         }},
        {"SetCenterOfMass",
         [&](Rigidbody& r) {
             r.SetCenterOfMass({0, nan, 0});
         }},
        {"MovePosition",
         [&](Rigidbody& r) {
             r.MovePosition({0, nan, 0});
         }},
        {"MoveRotation", [&](Rigidbody& r) { r.MoveRotation(Quaternion(nan, 0, 0, 0)); }},
        {"SetMass", [&](Rigidbody& r) { r.SetMass(nan); }},
        {"SetDrag", [&](Rigidbody& r) { r.SetDrag(inf); }},
    };
    Ground();
    Entity* lower = BodyBox("Lower", {0, 0.5f, 0});
    Entity* upper = BodyBox("Upper", {0, 1.5f, 0});
    auto* rb = lower->GetComponent<Rigidbody>();
    Steps(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        log.Clear();
        c.call(*rb);
        std::vector<std::string> errors = log.Messages(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        std::string expected = "Rigidbody." + std::string(c.operation) + ": input is not finite";
        EXPECT_EQ(errors[0].rfind(expected, 0), 0u) << errors[0];
        Steps(2);
        for (Entity* e : {lower, upper}) {
            Vector3 p = e->GetTransform().Position();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
        EXPECT_NEAR(lower->GetTransform().Position().y, 0.5f, 0.01f);
        EXPECT_LT(glm::length(rb->Velocity()), 0.1f);
    }
    EXPECT_FLOAT_EQ(rb->mass, 1.0f);
    EXPECT_FLOAT_EQ(rb->drag, 0.0f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBody) {
    Ground();
    Entity* e = BodyBox("Box", {0, 0.5f, 0});
    Steps(2);
    e->GetTransform().SetPosition({4, 3, 0});
    e->GetTransform().SetRotation(Euler(0, 45, 0));
    Steps(1);
    auto* rb = e->GetComponent<Rigidbody>();
    EXPECT_NEAR(rb->Position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(rb->Position().y, 3.0f - 9.81f * kStep * kStep, 1e-3f);
    EXPECT_NEAR(Angle(rb->Rotation(), Euler(0, 45, 0)), 0.0f, 0.1f);
}

// Explosions: linear fall-off to the radius, measured from the nearest point of the body.
TEST_F(RigidbodyTest, ExplosionFallsOffLinearlyToTheRadius) {
    // Spheres of radius 0.5 whose surfaces are 1, 3, 5 and 7 units from the blast.
    const float surfaces[] = {1, 3, 5, 7};
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 4; ++i) {
        Entity* e = BodySphere("Ball" + std::to_string(i), {surfaces[i] + 0.5f, 10, 3.0f * i});
        e->GetComponent<Rigidbody>()->useGravity = false;
        balls.push_back(e->GetComponent<Rigidbody>());
    }
    Steps(1);
    for (int i = 0; i < 4; ++i)
        balls[i]->AddExplosionForce(10, {0, 10, 3.0f * i}, 6, 0, ForceMode::Impulse);
    for (int i = 0; i < 4; ++i) {
        float expected = surfaces[i] < 6 ? 10 * (1 - surfaces[i] / 6) : 0;
        EXPECT_NEAR(balls[i]->Velocity().x, expected, 1e-3f) << "ball " << i;
        EXPECT_NEAR(balls[i]->Velocity().y, 0.0f, 1e-4f);
    }
    // Radius 0: full strength at any distance.
    balls[3]->AddExplosionForce(10, {0, 10, 9}, 0, 0, ForceMode::Impulse);
    EXPECT_NEAR(balls[3]->Velocity().x, 10.0f, 1e-3f);
}

TEST_F(RigidbodyTest, ExplosionUpwardsModifierLifts) {
    auto* level = Floating("Level", 1.0f, {2.5f, 10, 0});
    auto* lifted = Floating("Lifted", 1.0f, {2.5f, 10, 5});
    Steps(1);
    level->AddExplosionForce(10, {0, 10, 0}, 0, 0, ForceMode::Impulse);
    lifted->AddExplosionForce(10, {0, 10, 5}, 0, 2, ForceMode::Impulse);
    EXPECT_NEAR(level->Velocity().y, 0.0f, 1e-4f);
    // The push seems to come from 2 below: the nearest point (2, 10) is seen from (0, 8).
    Vector3 v = lifted->Velocity();
    EXPECT_NEAR(v.x, 10 / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(v.y, 10 / std::sqrt(2.0f), 1e-3f);
}

TEST_F(RigidbodyTest, ExplosionAtTheNearestPointAlsoTurns) {
    // The nearest point of the box is its lower corner edge, off the line to its centre.
    auto* box = Floating("Box", 1.0f, {2, 11, 0});
    Steps(1);
    box->AddExplosionForce(10, {0, 10, 0}, 0, 0, ForceMode::Impulse);
    EXPECT_GT(glm::length(box->AngularVelocity()), 0.5f);
    Vector3 v = box->Velocity();
    EXPECT_NEAR(glm::length(v), 10.0f, 1e-3f);
    EXPECT_NEAR(v.y / v.x, 0.5f / 1.5f, 1e-3f);  // along (1.5, 0.5): centre to nearest point
}

TEST_F(RigidbodyTest, MassChangesAfterCreationTakeEffect) {
    auto* rb = Floating("Box", 1.0f);
    Steps(1);
    rb->mass = 4.0f;  // picked up at the next step
    Steps(1);
    rb->AddForce({8, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-5f);
    rb->SetMass(8.0f);
    rb->AddForce({8, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->Velocity().x, 3.0f, 1e-5f);
}

TEST_F(RigidbodyTest, RegisteredForSceneFiles) {
    const TypeInfo* type = TypeRegistry::Instance().Find("Engine.Rigidbody");
    ASSERT_NE(type, nullptr);
    std::vector<std::string> fields;
    for (const FieldInfo* f : type->AllFields())
        fields.push_back(f->name);
    EXPECT_EQ(fields, (std::vector<std::string>{"mass", "drag", "angularDrag", "useGravity",
                                                "isKinematic", "constraints"}));
    for (const char* name :
         {"Engine.BoxCollider", "Engine.SphereCollider", "Engine.CapsuleCollider",
          "Engine.MeshCollider", "Engine.WheelCollider"}) {
        const TypeInfo* t = TypeRegistry::Instance().Find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->IsA(TypeRegistry::Instance().Find("Engine.Collider"))) << name;
    }
    const EnumInfo* constraints = TypeRegistry::Instance().FindEnum("Engine.RigidbodyConstraints");
    ASSERT_NE(constraints, nullptr);
    EXPECT_EQ(*constraints->ValueOf("FreezeRotation"), 112);
    // A template with authored values clones into a working body.
    Entity* tmpl = engine.TemplateScene().CreateEntity("Crate");
    tmpl->AddComponent("Engine.BoxCollider");
    auto* body = static_cast<Rigidbody*>(tmpl->AddComponent("Engine.Rigidbody"));
    body->mass = 3.0f;
    body->constraints = RigidbodyConstraints::FreezeRotation;
    Entity* clone = Instantiate(*tmpl, Vector3(0, 10, 0), QuaternionIdentity);
    auto* rb = clone->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 3.0f);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(clone->GetComponent<BoxCollider>()->AttachedRigidbody(), rb);
    Steps(5);
    EXPECT_LT(clone->GetTransform().Position().y, 10.0f);
}

}  // namespace
}  // namespace ck::test
