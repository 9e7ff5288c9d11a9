// Scene test: rocket_demos, loaded from assets/ and played headless. The draw-and-destruct
// demo blows the crates off their shelf when a drawn rocket hits a target; the ball-launch
// demo's ball takes its trail colour from the blocks it hits and collects stars.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/math/random.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/text.hpp"
#include "framework/systems/collect/collect_system.hpp"
#include "games/rocket/builder/rocket_factory.hpp"
#include "games/rocket/demos/draw_destruct_demo.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::rocket::test {
namespace {

// Plays the loaded scene through scripted touches at fixed pixel positions, in steps of a sixtieth
// of a second, and judges the result from objects and texts looked up in the scene. Storage goes
// to a scratch folder, and the random seed and screen size are fixed before loading. Each test
// attaches its script first and then advances frames, checking state between or after the scripted
// taps.
class RocketDemosSceneTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        AssetRoot::ClearOverride();
        // Redirected before anything is installed or loaded, so that saved data from outside the
        // test plays no part.
        DataFolder::SetOverride(folder.Path());
        Random::InitState(3);
        // The touch positions in the scripts are pixels of this screen size; another size would
        // make them miss their buttons.
        Screen::SetResolution(720, 1280);
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        engine.GetModule<EventSystem>();
        ASSERT_TRUE(engine.LoadSceneNow("rocket/rocket_demos"))
            << ::testing::PrintToString(log.Messages());
    }
    void TearDown() override {
        // The store is closed while the override still points at the scratch folder, which is
        // itself removed only after TearDown.
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
    }
    // Takes an absolute time since start, not a duration, so a time already passed runs no frames.
    void RunTo(double seconds) {
        while (Time::UnscaledTimeSinceStart() + 1e-6 < seconds)
            Frames(1, 1.0f / 60.0f);
    }
    std::string Shown(const std::string& path) {
        Entity* e = engine.Find(path);
        Text* text = e ? e->GetComponent<Text>() : nullptr;
        // A missing object or text gives a marker naming the path, so a failed comparison shows
        // what was not found.
        return text ? text->GetText() : "<no text at " + path + ">";
    }
    ck::testing::ScratchFolder folder;
};

// The same stroke as in rocket_draw (eight segments), then the launch button.
std::string StrokeAndLaunch() {
    // Opens the JSON array; every later event brings its own leading comma, and the last one
    // closes the array.
    std::string s = R"([{"time": 0.2, "type": "touchBegin", "position": [120, 200]})";
    double t = 0.2;
    // Each call moves the clock on by one frame's length, so the moves are spread out instead of
    // landing together.
    auto move = [&](int x, int y) {
        t += 1.0 / 60;
        s += ",{\"time\": " + std::to_string(t) + ", \"type\": \"touchMove\", \"position\": [" +
             std::to_string(x) + ", " + std::to_string(y) + "]}";
    };
    for (int x = 140; x <= 600; x += 20)
        move(x, 200);
    for (int y = 210; y <= 300; y += 10)
        move(600, y);
    t += 1.0 / 60;
    s += ",{\"time\": " + std::to_string(t) + R"(, "type": "touchEnd", "position": [600, 300]})";
    // There are 24 moves along and 10 up, then the release: 35 / 60 s after 0.2, about 0.78. The
    // tap at 1.0 therefore finds the stroke finished.
    s += R"(,{"time": 1.0, "type": "tap", "position": [280, 76], "duration": 0.05}])";
    return s;
}

TEST_F(RocketDemosSceneTest, ADrawnRocketHitsATargetAndBlowsTheCratesOffTheirShelves) {
    AttachInputScript(engine, InputScript::FromJson(StrokeAndLaunch()));
    Entity* shelf = engine.Find("Draw And Destruct/Crates Low");
    ASSERT_NE(shelf, nullptr);
    // Gathered before the run, since a crate that is blown free is no longer a child of the shelf.
    std::vector<Ref<Entity>> crates;
    for (Transform* child : shelf->GetTransform().Children()) {
        // True only when the name begins with "Crate"; other children of the shelf are skipped.
        if (child->GetEntity().GetName().rfind("Crate", 0) == 0)
            crates.emplace_back(&child->GetEntity());
    }
    ASSERT_EQ(crates.size(), 6u);
    auto* flash = engine.FindObjectOfType<demos::VolumeController>();
    ASSERT_NE(flash, nullptr);
    float brightest = 0.0f;
    while (Time::UnscaledTimeSinceStart() < 5.0) {
        Frames(1, 1.0f / 60.0f);
        // The peak is tracked frame by frame because a reading at the end could come after the
        // flash has faded.
        brightest = std::max(brightest, flash->CurrentWeight());
    }
    ASSERT_TRUE(engine.FindObjectOfType<builder::RocketFactory>()->GetCurrentRocket());
    // Counts crates that still exist and have no parent; a destroyed crate does not count as
    // freed.
    int freed = 0;
    for (const Ref<Entity>& crate : crates)
        freed += crate && crate->GetTransform().Parent() == nullptr ? 1 : 0;
    EXPECT_GE(freed, 3) << "the blast frees the crates near the target";
    EXPECT_GT(brightest, 0.8f) << "and flashes the screen";
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty())
        << ::testing::PrintToString(log.Messages(LogLevel::Error));
}

TEST_F(RocketDemosSceneTest, TheBallPicksUpColoursAndStars) {
    AttachInputScript(engine, InputScript::FromJson(R"([
      {"time": 0.3, "type": "tap", "position": [511, 1144], "duration": 0.05},
      {"time": 0.8, "type": "tap", "position": [280, 76], "duration": 0.05}])"));
    // Held from before the tap that switches this demo off, so its state can be checked
    // afterwards.
    const Ref<Entity> drawDemo(engine.Find("Draw And Destruct"));
    ASSERT_TRUE(drawDemo);
    // Stops between the two taps: the tab has changed at 0.3, but the ball is not launched until
    // 0.8.
    RunTo(0.6);
    Entity* ball = engine.Find("Ball Launch/Ball");
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(ball->ActiveInHierarchy()) << "the ball tab shows the ball demo";
    EXPECT_FALSE(drawDemo->ActiveSelf());
    EXPECT_EQ(Shown("Ball Launch/HUD/Safe Area/Stars/Count"), "5");
    // Taken while the ball still waits for its launch, as the baseline for the distance check.
    const float startZ = ball->GetTransform().Position().z;

    RunTo(6.0);
    EXPECT_GT(ball->GetTransform().Position().z, startZ + 10) << "pushed down the lane";
    auto* trail = ball->GetComponent<TrailRenderer>();
    EXPECT_NE(trail->startColor, Color::white) << "a block's colour";
    EXPECT_FLOAT_EQ(trail->endColor.a, 0.0f);
    // The counter shows stars left, not stars collected, so it falls from 5. If the text were
    // missing, stoi would throw on the marker.
    const int left = std::stoi(Shown("Ball Launch/HUD/Safe Area/Stars/Count"));
    EXPECT_LT(left, 5);
    // Ties the displayed number to the collect system's own list, so the counter cannot merely
    // have changed to some other value.
    EXPECT_EQ(left,
              static_cast<int>(
                  engine.FindObjectOfType<framework::CollectSystem>()->Collectibles().size()));
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty())
        << ::testing::PrintToString(log.Messages(LogLevel::Error));
}

}  // namespace
}  // namespace ck::rocket::test
