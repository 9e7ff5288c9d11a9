// Scene test: physics_toys/demo_toys, loaded from assets/ and played headless. Taps on the sky
// make holes that a held press grows, the slow-motion button slows time and the normal one
// restores it, the sky turns, and both spawn areas keep scattering coloured clones.
#include "demos/spawn_area/spawn_area_demo.hpp"
#include "demos/toys/hole_demo.hpp"
#include "demos/toys/rotate_skybox.hpp"
#include "engine/core/time.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/games/physics_toys/scene_fixture.hpp"

namespace ck::demos::test {
namespace {

class DemoToysSceneTest : public physics_toys::test::ToySceneTest {};

TEST_F(DemoToysSceneTest, HolesGrowTimeSlowsAndTheAreasSpawn) {
    ASSERT_NO_FATAL_FAILURE(Load("physics_toys/demo_toys"));
    auto* sky = engine.FindObjectOfType<rotateSkybox>();
    ASSERT_NE(sky, nullptr);
    // A hole in the empty sky at the far left, held for a second; then the slow-motion
    // button, then the normal one.
    const Vector2 spot{30, 900};
    Play({Tap(0.5, spot, 1.0), Tap(2.0, {200, 90}), Tap(3.5, {520, 90})});
    RunTo(1.0);
    auto holes = engine.FindObjectsOfType<Holes>();
    ASSERT_EQ(holes.size(), 1u);
    const float held = holes[0]->GetTransform().LocalScale().x;
    EXPECT_GT(held, 0.2f) << "it grows while pressed";
    RunTo(2.3);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.2f);
    RunTo(3.8);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    // speed 2 in the scene: 0.2 a frame, per frame and not per second (time was slowed).
    EXPECT_NEAR(sky->rot, 0.2f * static_cast<float>(Time::FrameCount()), 0.5f);

    auto* area2d = engine.FindObjectOfType<SpawnArea2D>();
    auto* area3d = engine.FindObjectOfType<SpawnArea3D>();
    ASSERT_NE(area2d, nullptr);
    ASSERT_NE(area3d, nullptr);
    EXPECT_GT(area2d->GetTransform().ChildCount(), 3);
    EXPECT_GT(area3d->GetTransform().ChildCount(), 2);
    for (Transform* dot : area2d->GetTransform().Children())
        EXPECT_EQ(dot->GetEntity().GetComponent<SpriteRenderer>()->color, area2d->color);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

}  // namespace
}  // namespace ck::demos::test
