// Scene test: the framework showcase, loaded from assets/ and played headless through an
// input script (the same format `casualkit run --input` reads).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "demos/wiring/wiring_components.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/math/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/text.hpp"
#include "framework/systems/collect/collect_system.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::framework::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// What a player does: tap the ground (two blocks drop), tap the three coins, tap the prize
// button, and at the end the restart button. The scene is laid out for a phone held upright;
// the taps land where its camera shows those things on a 720 x 1280 screen.
// Where the camera shows `path` (moved by `offset`), as an input script's position.
std::string ScreenAt(Engine& engine, const std::string& path, Vector3 offset = Vector3(0.0f)) {
    const Entity* e = engine.Find(path);
    const Vector3 world = (e ? e->GetTransform().Position() : Vector3(0.0f)) + offset;
    const Vector3 p = Camera::Main()->WorldToScreenPoint(world);
    return fmt::format("[{:.0f}, {:.0f}]", p.x, p.y);
}

std::string Playthrough(Engine& engine) {
    auto at = [&](const std::string& path, Vector3 offset = Vector3(0.0f)) {
        return ScreenAt(engine, path, offset);
    };
    const std::string ground = at("Ground", Vector3(1.5f, 0.5f, 3.0f));
    return fmt::format(R"([
      {{"time": 0.3, "type": "tap", "position": {}, "duration": 0.05}},
      {{"time": 2.0, "type": "tap", "position": {}, "duration": 0.05}},
      {{"time": 2.3, "type": "tap", "position": {}, "duration": 0.05}},
      {{"time": 2.6, "type": "tap", "position": {}, "duration": 0.05}},
      {{"time": 3.0, "type": "tap", "position": {}, "duration": 0.05}},
      {{"time": 9.0, "type": "tap", "position": {}, "duration": 0.05}}
    ])",
                       ground, at("Coin 1"), at("Coin 2"), at("Coin 3"), at("Prize Button"),
                       at("Restart Button"));
}

constexpr const char* kWelcome =
    "Welcome, new player! Tap the ground to drop blocks and tap the coins to collect them.";

class ShowcaseSceneTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        AssetRoot::ClearOverride();
        DataFolder::SetOverride(folder.Path());
        Random::InitState(7);
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        engine.GetModule<EventSystem>();  // pointer routing to colliders
        Screen::SetResolution(720, 1280);
        ASSERT_TRUE(engine.LoadSceneNow("framework_showcase"))
            << ::testing::PrintToString(log.Messages());
    }
    void TearDown() override {
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
    }

    // Runs 60 frames per second of real time until `seconds` have passed since the start.
    void RunTo(double seconds) {
        while (Time::UnscaledTimeSinceStart() + 1e-6 < seconds)
            Frames(1, 1.0f / 60.0f);
    }
    Entity* Find(const std::string& path) { return engine.Find(path); }
    // What the on-screen labels say now.
    std::string Shown(const std::string& path) {
        Entity* e = Find(path);
        Text* text = e ? e->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : "<no text at " + path + ">";
    }
    std::string Status() { return Shown("HUD/Safe Area/Status"); }
    std::string CoinCount() { return Shown("HUD/Safe Area/Coin Count/Text"); }
    int Count(const std::string& line) const {
        const auto lines = log.Messages(LogLevel::Info);
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Unscaled time of the first info line `line`, or -1.
    double TimeOf(const std::string& line) const {
        for (const auto& [at, text] : timeline) {
            if (text == line)
                return at;
        }
        return -1.0;
    }

    ck::testing::ScratchFolder folder;
    std::vector<std::pair<double, std::string>> timeline;
};

TEST_F(ShowcaseSceneTest, APlaythroughDropsBlocksCollectsTheCoinsAndCelebrates) {
    Connection sink = Log::AddSink([this](const LogRecord& r) {
        if (r.level == LogLevel::Info)
            timeline.emplace_back(Time::UnscaledTimeSinceStart(), r.message);
    });
    AttachInputScript(engine, InputScript::FromJson(Playthrough(engine)));

    // A new player is greeted, and the game remembers having been launched.
    Frames(1);
    EXPECT_EQ(Count(kWelcome), 1);
    EXPECT_EQ(PreferenceStore::Default().GetInt("firstLaunch"), 1);
    EXPECT_EQ(Status(), "Welcome, new player!");
    EXPECT_EQ(CoinCount(), "Coins: 0 / 3");
    EXPECT_THAT(Shown("HUD/Safe Area/Instructions/Text"), HasSubstr("Tap the ground"));

    // The tap on the ground dropped one block from each spawn area.
    RunTo(0.5);
    EXPECT_EQ(Find("Blocks Dropped")->GetComponent<Counter>()->count, 2);
    Transform& safeZone = Find("Spawners/Safe Zone")->GetTransform();
    ASSERT_EQ(safeZone.ChildCount(), 1);
    Ref<Entity> blueBlock(&safeZone.GetChild(0)->GetEntity());
    EXPECT_EQ(blueBlock->GetName(), "Blue Block(Clone)");

    // The red block fell on the player and blew up; the blue one landed on the ground.
    RunTo(1.9);
    EXPECT_EQ(Count("Boom!"), 1);
    EXPECT_EQ(Find("Spawners/Danger Zone")->GetTransform().ChildCount(), 0);
    ASSERT_TRUE(blueBlock);
    EXPECT_NEAR(blueBlock->GetTransform().Position().y, 0.3f, 0.1f);

    // Each coin tap collected a coin, played its sound and removed it.
    AudioSource* sfx = Find("SFX")->GetComponent<AudioSource>();
    RunTo(2.05);
    EXPECT_EQ(Find("Coin 1"), nullptr);
    EXPECT_FALSE(sfx->OneShots().empty());
    EXPECT_GE(sfx->pitch, 0.9f);
    EXPECT_LE(sfx->pitch, 1.1f);
    // The on-screen tally follows every coin.
    EXPECT_EQ(CoinCount(), "Coins: 1 / 3");
    RunTo(2.35);
    EXPECT_EQ(CoinCount(), "Coins: 2 / 3");
    RunTo(2.7);
    EXPECT_EQ(CoinCount(), "Coins: 3 / 3");
    for (const char* coin : {"Coin 1", "Coin 2", "Coin 3"})
        EXPECT_EQ(Find(coin), nullptr) << coin;
    CollectSystem* collect = Find("Collect System")->GetComponent<CollectSystem>();
    EXPECT_TRUE(collect->NonCollected().empty());
    EXPECT_EQ(TimeOf("All coins collected!"), -1.0);  // the celebration waits 1.5 s

    // The prize button gave a prize half a second after the tap, drawn by chance.
    RunTo(3.6);
    int prizes = 0;
    for (const char* chute : {"Spawners/Left Chute", "Spawners/Right Chute"}) {
        for (Transform* child : Find(chute)->GetTransform().Children()) {
            const std::string& name = child->GetEntity().GetName();
            prizes += name == "Bomb(Clone)" || name == "Bonus(Clone)" ? 1 : 0;
        }
    }
    EXPECT_EQ(prizes, 1);
    int draws = 0;
    for (const auto& line : log.Messages(LogLevel::Info))
        draws += line.rfind("chance: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(draws, 2);  // the first prize's own draw, then the next one

    // 1.5 s after the last coin: fanfare, confetti and slow motion for two real seconds.
    RunTo(4.5);
    const double celebrated = TimeOf("All coins collected!");
    ASSERT_GT(celebrated, 0.0);
    EXPECT_NEAR(celebrated - 2.6, 1.5, 0.1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_TRUE(Find("Confetti")->GetComponent<ParticleSystem>()->IsPlaying());
    EXPECT_EQ(Status(), "All coins collected! Enjoy the slow motion.");
    RunTo(7.0);
    EXPECT_NEAR(TimeOf("Back to normal speed") - celebrated, 2.0, 0.05);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Status(), "All coins collected! Tap the white cube to replay.");

    // Meanwhile the chutes rained pebbles, the ball rolled along the back looking where it
    // went, and the player's eye kept looking at the camera.
    int pebbles = 0;
    for (const char* chute : {"Spawners/Left Chute", "Spawners/Right Chute"}) {
        for (Transform* child : Find(chute)->GetTransform().Children())
            pebbles += child->GetEntity().GetName() == "Pebble(Clone)" ? 1 : 0;
    }
    EXPECT_GE(pebbles, 2);
    Transform& ball = Find("Rolling Ball")->GetTransform();
    EXPECT_GT(ball.Position().x, -4.0f);
    EXPECT_VEC_NEAR(ball.Forward(), Vector3(1.0f, 0.0f, 0.0f), 0.05f);
    Transform& eye = Find("Player/Eye")->GetTransform();
    const Vector3 toCamera =
        glm::normalize(Camera::Main()->GetTransform().Position() - eye.Position());
    EXPECT_VEC_NEAR(eye.Forward(), toCamera, 1e-3f);

    EXPECT_TRUE(log.Messages(LogLevel::Error).empty())
        << ::testing::PrintToString(log.Messages(LogLevel::Error));

    // The restart button reloads the scene: the player is welcomed back this time.
    RunTo(9.2);
    EXPECT_EQ(Count("Welcome back!"), 1);
    EXPECT_EQ(Count(kWelcome), 1);
    EXPECT_NE(Find("Coin 1"), nullptr);
    EXPECT_EQ(Status(), "Welcome back!");
    EXPECT_EQ(CoinCount(), "Coins: 0 / 3");
}

TEST_F(ShowcaseSceneTest, TheOnScreenTextLetsTapsThroughToTheGround) {
    // The instructions strip lies over the near edge of the ground.
    AttachInputScript(engine, InputScript::FromJson(R"([
      {"time": 0.2, "type": "tap", "position": [360, 40], "duration": 0.05}
    ])"));
    RunTo(0.5);
    EXPECT_EQ(Find("Blocks Dropped")->GetComponent<Counter>()->count, 2);
}

TEST_F(ShowcaseSceneTest, RedBlocksDroppedInQuickSuccessionStillExplodeOnThePlayer) {
    // Blocks dropped close together touch one another before they reach the player: that
    // contact must not use up the one with the player.
    const std::string ground = ScreenAt(engine, "Ground", Vector3(1.5f, 0.5f, 3.0f));
    std::string taps = "[";
    for (int i = 0; i < 5; ++i) {
        taps += fmt::format(R"({}{{"time": {}, "type": "tap", "position": {}, "duration": 0.03}})",
                            i == 0 ? "" : ",", 0.2 + 0.1 * i, ground);
    }
    AttachInputScript(engine, InputScript::FromJson(taps + "]"));
    RunTo(0.7);
    const int dropped = Find("Blocks Dropped")->GetComponent<Counter>()->count;
    ASSERT_EQ(dropped, 10);  // one red and one blue block per tap
    RunTo(4.0);
    // Every red block that reached the player blew up. One knocked aside by a neighbour's
    // explosion may have landed on the ground instead; none may rest on the player.
    int onTheGround = 0;
    for (Transform* block : Find("Spawners/Danger Zone")->GetTransform().Children()) {
        EXPECT_LT(block->Position().y, 0.45f) << "a red block rests on something";
        onTheGround += block->Position().y < 0.45f ? 1 : 0;
    }
    EXPECT_EQ(Count("Boom!") + onTheGround, dropped / 2);
    EXPECT_GE(Count("Boom!"), dropped / 2 - 1);
}

// The player, the blocks that are safe to drop on it and the ball rolling at the back must
// be told apart at a glance.
TEST_F(ShowcaseSceneTest, ThePlayerTheSafeBlocksAndTheBallHaveDistinctColours) {
    auto colourOf = [](const Entity* e) {
        const Renderer* r = e ? e->GetComponent<Renderer>() : nullptr;
        const Material* m = r ? r->SharedMaterial() : nullptr;
        return m ? m->GetColor("_BaseColor") : Color{-1, -1, -1, 1};
    };
    const Entity* block = AssetDatabase::Of(engine).GetTemplate("showcase_block_blue");
    const std::pair<const char*, Color> colours[] = {
        {"player", colourOf(Find("Player"))},
        {"blue block", colourOf(block)},
        {"rolling ball", colourOf(Find("Rolling Ball"))},
    };
    for (const auto& [name, c] : colours)
        ASSERT_GE(c.r, 0.0f) << name << " has no material colour";
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = i + 1; j < 3; ++j) {
            const Color& a = colours[i].second;
            const Color& b = colours[j].second;
            const float distance = std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                                             (a.b - b.b) * (a.b - b.b));
            EXPECT_GT(distance, 0.3f) << colours[i].first << " and " << colours[j].first;
        }
    }
}

// The instructions promise teal bonuses: tapping the purple ball soon gives one, in view.
TEST_F(ShowcaseSceneTest, ThePrizeBallSoonGivesATealBonusInView) {
    const std::string prize = ScreenAt(engine, "Prize Button");
    AttachInputScript(engine, InputScript::FromJson(fmt::format(R"([
      {{"time": 0.3, "type": "tap", "position": {0}, "duration": 0.05}},
      {{"time": 1.5, "type": "tap", "position": {0}, "duration": 0.05}}
    ])",
                                                                prize)));
    Ref<Entity> bonus;
    while (!bonus && Time::UnscaledTimeSinceStart() < 2.5) {
        Frames(1);
        for (const char* chute : {"Spawners/Left Chute", "Spawners/Right Chute"}) {
            for (Transform* child : Find(chute)->GetTransform().Children()) {
                if (child->GetEntity().GetName() == "Bonus(Clone)")
                    bonus = Ref<Entity>(&child->GetEntity());
            }
        }
    }
    ASSERT_TRUE(bonus) << "two taps on the prize gave no bonus";
    RunTo(Time::UnscaledTimeSinceStart() + 1.5);  // it falls and settles
    ASSERT_TRUE(bonus);
    const Camera* camera = Camera::Main();
    const Vector3 onScreen = camera->WorldToScreenPoint(bonus->GetTransform().Position());
    EXPECT_GT(onScreen.z, 0.0f);
    EXPECT_GT(onScreen.x, 0.0f);
    EXPECT_LT(onScreen.x, camera->PixelWidth());
    EXPECT_GT(onScreen.y, 0.0f);
    EXPECT_LT(onScreen.y, camera->PixelHeight());
}

TEST_F(ShowcaseSceneTest, NobodyTappingLeavesTheCoinsAndDropsNoBlocks) {
    RunTo(5.0);
    EXPECT_EQ(Find("Blocks Dropped")->GetComponent<Counter>()->count, 0);
    EXPECT_EQ(Count("Boom!"), 0);
    for (const char* coin : {"Coin 1", "Coin 2", "Coin 3"})
        EXPECT_NE(Find(coin), nullptr) << coin;
    EXPECT_THAT(log.Messages(LogLevel::Info), Not(Contains(HasSubstr("All coins collected"))));
    EXPECT_EQ(Find("Collect System")->GetComponent<CollectSystem>()->NonCollected().size(), 3u);
    EXPECT_EQ(CoinCount(), "Coins: 0 / 3");
}

}  // namespace
}  // namespace ck::framework::test
