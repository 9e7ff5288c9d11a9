// Scene test: flick_merge, loaded from assets/ and played headless by a bot that pulls each
// waiting ball back and lets go, aiming at the balls in the tray, for a whole round of
// twelve flicks. Equal balls merge (fewer balls than were made, a higher best), new ones
// respawn at the pad, and the round ends with its panel.
#include <algorithm>

#include "engine/physics/rigidbody.hpp"
#include "games/drag_merge/board/board_components.hpp"
#include "games/drag_merge/merge/merge_attribute.hpp"
#include "games/flick_merge/scene/flick_round.hpp"
#include "games/flick_merge/systems/respawn_system.hpp"
#include "tests/games/flick_merge/scene_fixture.hpp"

namespace ck::flick_merge::test {
namespace {

class FlickMergeSceneTest : public FlickSceneTest {
  protected:
    // The ball waiting on the pad, if any.
    Entity* Waiting() {
        Entity* pad = engine.Find("Spawn Point");
        for (Transform* t : pad->GetTransform().Children()) {
            auto* body = t->GetEntity().GetComponent<Rigidbody>();
            if (body && body->isKinematic)
                return &t->GetEntity();
        }
        return nullptr;
    }
};

TEST_F(FlickMergeSceneTest, ARoundOfTwelveFlicksMergesBallsAndEndsWithThePanel) {
    ASSERT_NO_FATAL_FAILURE(Load("flick_merge/flick_merge", 7));
    auto* round = engine.FindObjectOfType<FlickRound>();
    auto* respawn = engine.FindObjectOfType<RespawnSystem>();
    ASSERT_NE(round, nullptr);
    ASSERT_NE(respawn, nullptr);
    int spawned = 0;
    respawn->onSpawn.AddListener(respawn, [&](const Ref<Entity>&) { ++spawned; });
    Frames(10);
    const int made =
        static_cast<int>(engine.FindObjectsOfType<drag_merge::MergeAttribute>().size());
    EXPECT_EQ(made, 6) << "five in the tray and one on the pad";
    int merges = 0;
    const float aims[] = {0.0f,    -90.0f, 80.0f,  -40.0f, 30.0f,  0.0f,
                          -110.0f, 100.0f, -20.0f, 50.0f,  -60.0f, 10.0f};
    double t = 0.5;
    for (float aim : aims) {
        RunTo(t);
        for (drag_merge::MergeAttribute* m : engine.FindObjectsOfType<drag_merge::MergeAttribute>())
            m->onLevelIncrease.AddListener(m, [&] { ++merges; });  // new balls too
        Entity* ball = nullptr;
        for (int wait = 0; wait < 120 && !(ball = Waiting()); ++wait)
            Frames(1);
        ASSERT_NE(ball, nullptr) << "a ball waits on the pad";
        const Vector2 at = ScreenOf(ball->GetTransform().Position());
        // Pull back (down the screen) and a little sideways, then let go.
        Play({Drag(0.05, at, at + Vector2(-aim, -260.0f), 0.2)});  // from now
        t = Time::UnscaledTimeSinceStart() + 1.6;
    }
    RunTo(t + 4.0);
    EXPECT_EQ(round->FlicksLeft(), 0);
    EXPECT_TRUE(round->Over());
    EXPECT_TRUE(engine.Find("HUD")->GetTransform().Find("Safe Area/Round Over")->GetEntity().ActiveSelf());
    EXPECT_GE(spawned, 12);
    const int left =
        static_cast<int>(engine.FindObjectsOfType<drag_merge::MergeAttribute>().size());
    EXPECT_LT(left, made + spawned) << "merges removed balls";
    EXPECT_GT(merges, 0);
    for (drag_merge::MergeAttribute* m : engine.FindObjectsOfType<drag_merge::MergeAttribute>()) {
        const float s = (m->level - 1) / 5.0f + 1.0f;
        EXPECT_NEAR(m->GetTransform().LocalScale().x, s, 1e-4f) << "grown with its level";
    }
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

}  // namespace
}  // namespace ck::flick_merge::test
