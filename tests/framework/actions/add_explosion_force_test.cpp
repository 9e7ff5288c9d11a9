/*
 * Checks which bodies an explosion action pushes, how often and in which direction. The fixture
 * puts the explosive on one entity and the action on another, places balls around the origin and
 * turns gravity off, so a velocity after DoAction comes from the blast. Tests place their bodies,
 * run one frame, call DoAction and read velocities straight away, without another frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <vector>

#include "engine/core/errors.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/actions/one_shot/add_explosion_force.hpp"
#include "tests/framework/actions/action_test_support.hpp"

namespace ck::framework::test {
namespace {

class AddExplosionForceTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        // With gravity left on, the frame before the blast could already give a body some speed,
        // and Pushed could not tell the two apart.
        Physics::SetGravity({0.0f, 0.0f, 0.0f});
        Entity* bomb = Make("bomb");
        explosive = bomb->AddComponent<ExplosiveAttribute>();
        // The action sits on its own entity, apart from the bomb, and reaches the explosive only
        // through the reference set below.
        action = Make("blast")->AddComponent<AddExplosionForce>();
        action->explosiveAttribute = explosive;
    }

    // A free-floating ball with its own collider.
    Rigidbody* MakeBall(const Vector3& at) {
        Entity* e = Make("ball");
        e->GetTransform().SetPosition(at);
        e->AddComponent<SphereCollider>()->radius = 0.25f;
        auto* body = e->AddComponent<Rigidbody>();
        body->useGravity = false;
        return body;
    }
    // The small threshold keeps rounding noise from counting as a push.
    static bool Pushed(const Rigidbody* body) { return glm::length(body->Velocity()) > 1e-4f; }

    ExplosiveAttribute* explosive = nullptr;
    AddExplosionForce* action = nullptr;
};

TEST_F(AddExplosionForceTest, PushesBodiesInsideTheRadiusAwayFromTheCentreAtOnce) {
    Rigidbody* right = MakeBall({2.0f, 0.0f, 0.0f});
    Rigidbody* left = MakeBall({-3.0f, 0.0f, 0.0f});
    Rigidbody* far = MakeBall({20.0f, 0.0f, 0.0f});
    Frames(1);
    action->DoAction();
    // One impulse, not a force spread over a step: the velocity has changed already.
    EXPECT_GT(right->Velocity().x, 0.0f);
    EXPECT_LT(left->Velocity().x, 0.0f);
    // The ball is level with the centre, so a purely radial push would leave y at 0.
    EXPECT_GT(right->Velocity().y, 0.0f);  // the upward modifier lifts
    EXPECT_FALSE(Pushed(far));
}

TEST_F(AddExplosionForceTest, TheCentreIsWhereTheExplosiveIsNow) {
    Rigidbody* ball = MakeBall({10.0f, 0.0f, 0.0f});
    Frames(1);
    // No frame runs after this move, so the blast has to read the position when called. The ball
    // at 10 is then 2 to the right of the centre at 8.
    explosive->GetEntity().GetTransform().SetPosition({8.0f, 0.0f, 0.0f});
    action->DoAction();
    EXPECT_GT(ball->Velocity().x, 0.0f);
}

TEST_F(AddExplosionForceTest, VisitsAtMostObjectsLimitColliders) {
    std::vector<Rigidbody*> balls;
    // Six columns by five rows, 0.6 apart while a ball is 0.5 across, so none touch. The farthest
    // is about 2.2 from the centre, nearer than the ball at 3 that the first test sees pushed, so
    // the radius leaves none of them out.
    for (int i = 0; i < 30; ++i)
        balls.push_back(
            MakeBall({0.6f * static_cast<float>(i % 6) - 1.5f, 0.6f * (i / 6) - 1.2f, 1.0f}));
    Frames(1);
    action->DoAction();
    int pushed = 0;
    for (Rigidbody* b : balls)
        pushed += Pushed(b) ? 1 : 0;
    // 20 is the limit the explosive has by default, as nothing here sets it; ten balls in reach
    // stay still.
    EXPECT_EQ(pushed, 20);
}

TEST_F(AddExplosionForceTest, OnlyAColliderWhoseOwnEntityHasTheBodyPushesIt) {
    // A body whose only collider sits on a child entity: the query finds the child.
    Entity* parent = Make("parent");
    parent->GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    auto* body = parent->AddComponent<Rigidbody>();
    body->useGravity = false;
    Make("shape", &parent->GetTransform())->AddComponent<BoxCollider>();
    // A static collider: nothing to push, nothing fails.
    Make("wall")->AddComponent<BoxCollider>();
    // The ball is the control: it shows that the blast took place, so the body at rest was passed
    // over.
    Rigidbody* ball = MakeBall({-1.0f, 0.0f, 0.0f});
    Frames(1);
    action->DoAction();
    EXPECT_FALSE(Pushed(body));
    EXPECT_TRUE(Pushed(ball));
}

TEST_F(AddExplosionForceTest, ABodyGetsOneImpulsePerColliderFound) {
    Rigidbody* single = MakeBall({-2.0f, 0.0f, 0.0f});
    Rigidbody* twice = MakeBall({2.0f, 0.0f, 0.0f});
    twice->GetEntity().AddComponent<SphereCollider>()->radius = 0.25f;  // the same shape again
    Frames(1);
    action->DoAction();
    ASSERT_TRUE(Pushed(single));
    // Both balls are 2 from the centre, on opposite sides, so one impulse is equally strong for
    // each and two give double the speed. Lengths are compared because the directions differ.
    EXPECT_NEAR(glm::length(twice->Velocity()), 2.0f * glm::length(single->Velocity()),
                1e-3f * glm::length(single->Velocity()));
}

// The parameter is the number of the layer the ball is put on.
class AddExplosionForceLayerTest : public AddExplosionForceTest,
                                   public ::testing::WithParamInterface<int> {};

TEST_P(AddExplosionForceLayerTest, ReachesBodiesOnEveryLayer) {
    Rigidbody* ball = MakeBall({1.0f, 0.0f, 0.0f});
    ball->GetEntity().SetLayer(GetParam());
    Frames(1);
    action->DoAction();
    EXPECT_TRUE(Pushed(ball));
}

// The default layer, "Ignore Raycast" (left out of raycasts by default) and the last one.
INSTANTIATE_TEST_SUITE_P(Layers, AddExplosionForceLayerTest, ::testing::Values(0, 2, 31));

TEST_F(AddExplosionForceTest, ALimitBelowOneVisitsNothing) {
    Rigidbody* ball = MakeBall({1.0f, 0.0f, 0.0f});
    Frames(1);
    // A negative limit counts as zero colliders and not as an error, so the action still finishes
    // and raises onAction once.
    explosive->objectsLimit = -5;
    int actions = 0;
    action->onAction.AddListener([&] { ++actions; });
    action->DoAction();
    EXPECT_FALSE(Pushed(ball));
    EXPECT_EQ(actions, 1);
}

TEST_F(AddExplosionForceTest, WithoutAnExplosiveTheCallFails) {
    action->explosiveAttribute = nullptr;
    int actions = 0;
    action->onAction.AddListener([&] { ++actions; });
    // The throw comes before onAction is raised, so listeners chained to it do not run after a
    // failed blast.
    EXPECT_THROW(action->DoAction(), MissingReferenceError);
    EXPECT_EQ(actions, 0);
}

}  // namespace
}  // namespace ck::framework::test
