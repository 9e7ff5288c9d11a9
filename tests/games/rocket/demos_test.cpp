// The rocket demos' components: the enemy explosion, the flash volumes, the bobbing and
// orbiting movers, the trail colour, the stars counter and the push.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/render/volume.hpp"
#include "engine/ui/text.hpp"
#include "framework/attributes/common/marker_attributes.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/systems/collect/collect_system.hpp"
#include "games/rocket/demos/ball_launch_demo.hpp"
#include "games/rocket/demos/draw_destruct_demo.hpp"
#include "tests/games/rocket/rocket_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::rocket::test {
namespace {

using namespace demos;

// The tests hand made-up collisions straight to the components' handlers, so no bodies have to
// meet in the physics world and the contact point is exactly the one given.
class DemosTest : public RocketTest {
  protected:
    // Builds a collision with one contact point. The collider is looked up on the other entity, so
    // callers give that entity a collider before calling.
    Collision HitOn(Entity* other, Vector3 point) {
        Collision c;
        c.entity = other;
        c.collider = other->GetComponent<Collider>();
        ContactPoint p;
        p.point = point;
        c.contacts.push_back(p);
        return c;
    }
};

// Three children of one tower stand at 2, -2 and 20 units from a blast at the origin. The first
// two must be inside the explosion's radius and the third outside it, so a changed default radius
// can break this test without any change in the logic.
TEST_F(DemosTest, TouchingAnEnemyBlowsTheBodiesAroundApartAndFreesThem) {
    auto* bomb = Make("Ball")->AddComponent<ExplodeEnemy>();
    std::vector<Vector3> announced;
    bomb->onCollideWithEnemy.AddListener([&](const Vector3& p) { announced.push_back(p); });
    Entity* enemy = Make("Target");
    enemy->AddComponent<BoxCollider>();
    enemy->AddComponent<framework::EnemyAttribute>();
    Entity* tower = Make("Tower");
    Entity* crate = Make("Crate", &tower->GetTransform());
    crate->GetTransform().SetPosition({2, 0, 0});
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    // With gravity on, the frame below would already give the crate a falling speed, and the check
    // for zero velocity after the harmless hit would fail.
    body->useGravity = false;
    Entity* wall = Make("Wall", &tower->GetTransform());  // no body: only freed
    wall->GetTransform().SetPosition({-2, 0, 0});
    wall->AddComponent<BoxCollider>();
    Entity* far = Make("Far", &tower->GetTransform());
    far->GetTransform().SetPosition({20, 0, 0});
    far->AddComponent<BoxCollider>();
    Frames(1);

    // A plain obstacle: nothing.
    bomb->OnCollisionEnter(HitOn(wall, {0, 0, 0}));
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(crate->GetTransform().Parent(), &tower->GetTransform());
    EXPECT_VEC_NEAR(body->Velocity(), Vector3(0.0f), 1e-6f);

    bomb->OnCollisionEnter(HitOn(enemy, {0, 0, 0}));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_VEC_NEAR(announced[0], Vector3(0.0f), 1e-6f);
    EXPECT_EQ(crate->GetTransform().Parent(), nullptr);
    EXPECT_EQ(wall->GetTransform().Parent(), nullptr) << "freed without a body too";
    EXPECT_EQ(far->GetTransform().Parent(), &tower->GetTransform()) << "outside the radius";
    // No frame has run since the hit, so the crate still stands where it was: leaving the parent
    // keeps its world position, and the push shows as velocity alone.
    EXPECT_VEC_NEAR(crate->GetTransform().Position(), Vector3(2, 0, 0), 1e-5f);
    EXPECT_GT(body->Velocity().x, 0.1f) << "pushed away from the blast";
}

// The weight is set to 1 by the hit and then shrinks by the same factor each frame. The expected
// count fits a factor of 59/60: ln 0.1 / ln(59/60) is just over 137, so frame 138 is the first one
// below 0.1.
TEST_F(DemosTest, TheFlashJumpsUpAndEasesBackInAbout138Frames) {
    Entity* e = Make("Post");
    auto* volume = e->AddComponent<Volume>();
    auto* flash = e->AddComponent<VolumeController>();
    flash->Volume = volume;
    auto* caller = Make("Hit Caller")->AddComponent<CallVolumeControllerHit>();
    Frames(1);
    EXPECT_FLOAT_EQ(volume->weight, 0.0f);
    // The caller is given no reference to the flash, so this also checks that it finds the
    // controller by itself.
    caller->Hit();
    EXPECT_FLOAT_EQ(flash->CurrentWeight(), 1.0f);
    int frames = 0;
    // The cap of 1000 turns a flash that doesn't ease into a failed count below instead of an
    // endless loop.
    while (flash->CurrentWeight() >= 0.1f && frames < 1000) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 138, 2);
    EXPECT_FLOAT_EQ(volume->weight, flash->CurrentWeight());

    // A hit must still raise the weight at speed 0. The easing step is then zero, so the weight
    // stays at 1 for all 30 frames.
    flash->speed = 0;
    flash->Hit();
    Frames(30);
    EXPECT_FLOAT_EQ(volume->weight, 1.0f) << "no speed, no easing";
}

TEST_F(DemosTest, VolumeHitRunsUntilTheWeightIsCloseToItsDefault) {
    Entity* e = Make("Post");
    auto* volume = e->AddComponent<Volume>();
    auto* hit = e->AddComponent<VolumeHit>();
    hit->volume = volume;
    hit->speed = 3;
    int completed = 0;
    hit->onComplete.AddListener([&] { ++completed; });
    Frames(1);
    hit->StartAction();
    EXPECT_FLOAT_EQ(hit->CurrentWeight(), 1.0f);
    Frames(1);
    // The frame's own easing and the iteration's: two steps of 1 - 3/60.
    EXPECT_NEAR(hit->CurrentWeight(), (1 - 0.05f) * (1 - 0.05f), 1e-4f);
    // Starts at 1 because one frame has already run since StartAction.
    int frames = 1;
    while (hit->IsActive() && frames < 1000) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(completed, 1);
    EXPECT_LT(hit->CurrentWeight(), 0.1f);
    EXPECT_NEAR(frames, 23, 2);
}

// The height follows the game clock, not a timer of the component's own, so the expected value is
// computed from the time read after the last frame. At t = 0.5, for example, y is 2 + sin(1) *
// 0.5, about 2.42.
TEST_F(DemosTest, AutoMoveLoopYBobsAboutItsStartingPoint) {
    Entity* e = Make("Target");
    e->GetTransform().SetPosition({1, 2, 3});
    auto* bob = e->AddComponent<AutoMoveLoopY>();
    bob->speed = 2;
    bob->distance = 0.5f;
    Frames(30);
    const float t = static_cast<float>(Time::TimeSinceStart());
    EXPECT_VEC_NEAR(e->GetTransform().Position(), Vector3(1, 2 + std::sin(t * 2) * 0.5f, 3), 1e-4f);
}

TEST_F(DemosTest, OrbitCameraCirclesTheTargetLookingAtIt) {
    Entity* target = Make("Target");
    target->GetTransform().SetPosition({0, 0, 10});
    Entity* cam = Make("Camera");
    auto* orbit = cam->AddComponent<OrbitCamera>();
    orbit->target = target;
    orbit->speed = 2;
    Frames(120);
    const Vector3 toTarget = target->GetTransform().Position() - cam->GetTransform().Position();
    // The direction is measured from where the camera ended up, so the camera has to turn to the
    // target after its step; turning first would leave it one step's angle behind.
    EXPECT_VEC_NEAR(cam->GetTransform().Forward(), glm::normalize(toTarget), 1e-4f);
    EXPECT_GT(cam->GetTransform().Position().x, 2.0f) << "moved round to the right";
    EXPECT_NEAR(glm::length(toTarget), 10.0f, 0.5f) << "small steps keep the distance";
}

// A change needs both attributes on the obstacle hit. The first two entities carry one each and
// must leave the trail and the event alone; the third carries both.
TEST_F(DemosTest, TheTrailTakesTheColourOfAColouredObstacleOnly) {
    Entity* ball = Make("Ball");
    auto* trail = ball->AddComponent<TrailRenderer>();
    auto* action = ball->AddComponent<ChangeTrailColorAction>();
    action->trailRenderer = trail;
    int changed = 0;
    action->onChangeColor.AddListener([&] { ++changed; });
    Entity* plain = Make("Plain Obstacle");
    plain->AddComponent<BoxCollider>();
    plain->AddComponent<framework::ObstacleAttribute>();
    Entity* paint = Make("Paint");  // a colour, but not an obstacle
    paint->AddComponent<BoxCollider>();
    paint->AddComponent<framework::ColorAttribute>()->color = Color{0, 0, 1, 1};
    Entity* red = Make("Red Obstacle");
    red->AddComponent<BoxCollider>();
    red->AddComponent<framework::ObstacleAttribute>();
    red->AddComponent<framework::ColorAttribute>()->color = Color{1, 0.2f, 0.1f, 1};

    action->DoAction(HitOn(plain, {}));
    action->DoAction(HitOn(paint, {}));
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(trail->startColor, Color::white);
    action->DoAction(HitOn(red, {}));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(trail->startColor, (Color{1, 0.2f, 0.1f, 1}));
    // The end takes the same red, green and blue with alpha 0, so the trail fades out without
    // shifting its hue.
    EXPECT_EQ(trail->endColor, (Color{1, 0.2f, 0.1f, 0}));
    EXPECT_GE(ChangeTrailColorAction::EmissionColor(), 0);
}

TEST_F(DemosTest, StarsLeftShowsTheCollectiblesFoundAtTheLastRefresh) {
    for (int i = 0; i < 3; ++i)
        Make("Star")->AddComponent<framework::CollectibleAttribute>();
    auto* system = Make("Collect")->AddComponent<framework::CollectSystem>();
    auto* label = Make("Label")->AddComponent<Text>();
    auto* show = Make("Show")->AddComponent<UpdateStarsLeftAmount>();
    show->collectSystem = system;
    show->amountText = label;
    // No frame runs before this call, so the label must be right as soon as the action returns.
    show->DoAction();
    EXPECT_EQ(label->GetText(), "3");
}

TEST_F(DemosTest, AddForcePushesAlongTheBodysForwardEveryPhysicsTick) {
    Entity* ball = Make("Ball");
    ball->GetTransform().SetRotation(AngleAxis(90.0f, Vector3(0, 1, 0)));  // forward is +x
    ball->AddComponent<SphereCollider>();
    auto* body = ball->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->mass = 1;
    auto* attribute = ball->AddComponent<framework::RigidbodyAttribute>();
    auto* push = ball->AddComponent<AddForce>();
    push->rigidbodyAttribute = attribute;
    push->force = 100;
    Frames(1);
    push->StartAction();
    // Frames of 0.02 s match the physics tick, giving one push per frame. Each adds 0.04 m/s, so
    // the tolerance of 0.1 below allows for about two ticks more or less.
    Frames(50, 0.02f);
    // 100 x 0.02 N for 50 steps of 0.02 s on 1 kg: 2 m/s.
    EXPECT_NEAR(body->Velocity().x, 2.0f, 0.1f);
    // The ball was turned away from +z, so a push along the world's forward instead of the body's
    // would show up here.
    EXPECT_NEAR(body->Velocity().z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace ck::rocket::test
