// Scene test: the road shooter loaded from assets/ and played headless on the manual clock
// through its shipped input script (portrait, 720 x 1280): two purchases at the table's
// prices, a move, an upgrade, a refused purchase, the drive down the generated road to the
// finish gate with the bot aiming, the victory with its analytics, and the restart with the
// money kept; the bot's own round over three levels; and the lost run without guns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/math/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/sdk/analytics_reporter.hpp"
#include "engine/sdk/analytics_sdk.hpp"
#include "engine/sdk/settings.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/text.hpp"
#include "games/road_shooter/actions/state_actions.hpp"
#include "games/road_shooter/attributes/damage_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"
#include "games/road_shooter/data/realtime_data.hpp"
#include "games/road_shooter/play/run_helpers.hpp"
#include "games/road_shooter/systems/buy_part_system.hpp"
#include "games/road_shooter/systems/level_generate_system.hpp"
#include "monetization/analytics/telemetry_system.hpp"
#include "tests/support/bad_value_check.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::road_shooter::test {
namespace {

using ck::test::BadValueCase;
using ck::test::ExpectTheSlipAtItsLine;

class RoadShooterSceneTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("ck_road_shooter_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        sdk::SdkSettings::Clear();
        sdk::SdkSettings::Set(sdk::SdkSettings::kNetwork, "online");
        DataFolder::SetOverride(folder);
        PreferenceStore::CloseDefault();
        sdk::AnalyticsSdk::Close();
        monetization::analytics::TelemetrySystem::ResetState();
        AssetRoot::ClearOverride();
        Random::InitState(18);
        Screen::SetResolution(ScreenSize().x, ScreenSize().y);
        // Headless, the bot would play every test: only those about it leave it on.
        if (BotPlays())
            AutoPlayer::ForgetEngaged();
        else
            AutoPlayer::SetEngaged(false);
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        engine.GetModule<EventSystem>();
        ASSERT_TRUE(engine.LoadSceneNow("road_shooter/road_shooter"))
            << ::testing::PrintToString(log.Messages());
        Frames(1);
        Hook();
    }
    void TearDown() override {
        AutoPlayer::ForgetEngaged();
        monetization::analytics::TelemetrySystem::ResetState();
        sdk::AnalyticsSdk::Close();
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
        sdk::SdkSettings::Clear();
        std::filesystem::remove_all(folder);
    }

    virtual Vector2Int ScreenSize() const { return {720, 1280}; }
    virtual bool BotPlays() const { return false; }

    // Listens to the scene's generator and shop (again after a reload).
    void Hook() {
        generator = engine.FindObjectOfType<LevelGenerateSystem>();
        shop = engine.FindObjectOfType<BuyPartSystem>();
        ASSERT_NE(generator, nullptr);
        ASSERT_NE(shop, nullptr);
        shop->onNotEnoughMoney.AddListener(shop, [this] { ++refused; });
    }
    GameData& Money() { return *shop->gameData; }
    GameStateRealtimeData& State() {
        return *engine.FindObjectOfType<ChangeGameStateData>()->gameStateRealtimeData;
    }
    Entity* Find(const std::string& path) {
        Entity* e = engine.Find(path);
        EXPECT_NE(e, nullptr) << path;
        return e;
    }
    // Inactive entities are found through their parent.
    Entity& VictoryPanel() {
        return Find("HUD/Safe Area")->GetTransform().Find("Victory Panel")->GetEntity();
    }
    // The part on a slot of the car (none when empty).
    Entity* PartOn(const std::string& slot) {
        auto* placeholder =
            Find("Car/Slots/" + slot)->GetComponent<drag_merge::PlaceholderAttribute>();
        return placeholder->placeableAttribute ? &placeholder->placeableAttribute->GetEntity()
                                               : nullptr;
    }
    // Where a slot is on the screen (bottom-left origin), as the script taps it.
    Vector2 ScreenOf(const std::string& slot) {
        auto* camera = engine.FindWithTag("MainCamera")->GetComponent<Camera>();
        const Vector3 p =
            camera->WorldToScreenPoint(Find("Car/Slots/" + slot)->GetTransform().Position());
        return {p.x, p.y};
    }
    void RunUntil(double seconds) {
        while (Time::UnscaledTimeSinceStart() + 1e-6 < seconds)
            Frames(1);
    }
    std::vector<sdk::AnalyticsRecord> Reported() const {
        auto all = sdk::AnalyticsReporter::ReadLog(folder / sdk::AnalyticsReporter::kSentFile);
        for (auto& r :
             sdk::AnalyticsReporter::ReadLog(folder / sdk::AnalyticsReporter::kOutboxFile))
            all.push_back(std::move(r));
        return all;
    }

    std::filesystem::path folder;
    LevelGenerateSystem* generator = nullptr;
    BuyPartSystem* shop = nullptr;
    int refused = 0;
};

// One shipped script per screen shape: a phone held upright, and the 1280 x 720 of
// `casualkit run`.
struct ScreenCase {
    int width;
    int height;
    const char* script;  // under assets/road_shooter/scripts/
    // Where the script taps the left gun pad, the right gun pad and the right engine pad.
    Vector2 gunL, gunR, engineR;
};

class RoadShooterRoundTest : public RoadShooterSceneTest,
                             public ::testing::WithParamInterface<ScreenCase> {
  protected:
    Vector2Int ScreenSize() const override { return {GetParam().width, GetParam().height}; }
};

TEST_P(RoadShooterRoundTest, TheScriptTapsWhereTheSlotsAre) {
    // So a moved camera or car fails here first.
    struct Case {
        const char* slot;
        Vector2 tap;
    };
    for (Case c : {Case{"Gun Slot L", GetParam().gunL}, Case{"Gun Slot R", GetParam().gunR},
                   Case{"Engine Slot R", GetParam().engineR}}) {
        const Vector2 at = ScreenOf(c.slot);
        EXPECT_NEAR(at.x, c.tap.x, 0.25f * 100 * ScreenSize().y / 1280.0f)
            << c.slot << " is at " << at.x << ", " << at.y;
        EXPECT_NEAR(at.y, c.tap.y, 0.25f * 100 * ScreenSize().y / 1280.0f)
            << c.slot << " is at " << at.x << ", " << at.y;
    }
}

TEST_P(RoadShooterRoundTest, AScriptedRoundBuildsDrivesWinsAndRestarts) {
    AttachInputScript(engine, AssetRoot::Path() / "road_shooter" / "scripts" / GetParam().script);
    const double t0 = Time::UnscaledTimeSinceStart();
    Text* price = Find("HUD/Safe Area/Build Panel/Next Part/Price")->GetComponent<Text>();
    Text* money = Find("HUD/Safe Area/Money/Amount")->GetComponent<Text>();

    EXPECT_EQ(Money().Data()->money, 100);
    EXPECT_EQ(price->GetText(), "10");
    EXPECT_EQ(LevelGenerateSystem::ChunkCount(), 4) << "three chunks laid ahead at the start";

    RunUntil(t0 + 0.8);  // tap: buy into Gun Slot L at 10
    ASSERT_NE(PartOn("Gun Slot L"), nullptr);
    EXPECT_EQ(PartOn("Gun Slot L")->GetName(), "Gun1(Clone)");
    EXPECT_EQ(Money().Data()->money, 90);
    EXPECT_EQ(money->GetText(), "90");
    EXPECT_EQ(price->GetText(), "20");
    RunUntil(t0 + 1.3);  // tap: buy into Engine Slot R at 20
    ASSERT_NE(PartOn("Engine Slot R"), nullptr);
    EXPECT_EQ(PartOn("Engine Slot R")->GetName(), "Engine1(Clone)");
    EXPECT_EQ(Money().Data()->money, 70);
    EXPECT_EQ(price->GetText(), "80");

    RunUntil(t0 + 2.6);  // drag the gun from the left slot to the right one
    EXPECT_EQ(PartOn("Gun Slot L"), nullptr);
    ASSERT_NE(PartOn("Gun Slot R"), nullptr);
    EXPECT_EQ(PartOn("Gun Slot R")->GetName(), "Gun1(Clone)");

    RunUntil(t0 + 3.6);  // tap the gun, then UPGRADE
    ASSERT_NE(PartOn("Gun Slot R"), nullptr);
    EXPECT_EQ(PartOn("Gun Slot R")->GetName(), "Gun2(Clone)");
    EXPECT_EQ(Money().Data()->money, 70) << "upgrades cost nothing";

    RunUntil(t0 + 4.3);  // tap the empty left slot: 80 is more than 70
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(PartOn("Gun Slot L"), nullptr);
    EXPECT_EQ(Money().Data()->money, 70);
    EXPECT_EQ(State().State(), GameState::Pause);

    RunUntil(t0 + 4.8);  // START
    ASSERT_EQ(State().State(), GameState::Start);
    // The enemies on the road need aiming: the bot steers the crosshair for the drive.
    AutoPlayer* bot = engine.FindObjectOfType<AutoPlayer>();
    ASSERT_NE(bot, nullptr);
    bot->SetActive(true);
    Entity* car = Find("Car");
    // Each chunk's number (from its place on the road) and template, as first seen.
    std::map<int, std::string> seen;
    std::size_t mostAlive = 0;
    while (State().State() == GameState::Start && Time::UnscaledTimeSinceStart() < t0 + 40) {
        Frames(1);
        for (const Ref<Entity>& chunk : generator->chunkList) {
            const int k = static_cast<int>(std::lround(chunk->GetTransform().Position().z / 20));
            seen.emplace(k, chunk->GetName());
        }
        mostAlive = std::max(mostAlive, generator->chunkList.size());
    }
    ASSERT_EQ(State().State(), GameState::Victory);
    bot->SetActive(false);  // the script presses START AGAIN itself
    const int earned = Money().Data()->money - 70;
    EXPECT_GE(earned, 3 * 8) << "kills pay";
    const float z = car->GetTransform().Position().z;
    EXPECT_GT(z, 156.0f);
    EXPECT_LT(z, 160.0f) << "stopped at the finish gate";
    Frames(30);
    EXPECT_EQ(car->GetTransform().Position().z, z) << "the car stays stopped";

    EXPECT_LE(mostAlive, 5u);
    ASSERT_GE(seen.size(), 9u);
    int expected = 1;
    for (const auto& [k, name] : seen) {
        EXPECT_EQ(k, expected++) << "chunks are numbered without gaps";
        if (k == 5)
            EXPECT_EQ(name, "ChunkBoss(Clone)");
        else if (k == 8)
            EXPECT_EQ(name, "ChunkFinish(Clone)");
        else
            EXPECT_THAT(name, ::testing::AnyOf("ChunkA(Clone)", "ChunkB(Clone)", "ChunkC(Clone)"))
                << "chunk " << k;
    }
    EXPECT_TRUE(VictoryPanel().ActiveSelf());

    std::vector<std::string> names;
    for (const auto& record : Reported())
        names.push_back(record.name);
    EXPECT_EQ(names, (std::vector<std::string>{"level_start", "level_finish"}));
    const auto finish = Reported().back();
    ASSERT_NE(finish.params.Find("result"), nullptr);
    EXPECT_EQ(sdk::ToString(*finish.params.Find("result")), "win");
    ASSERT_NE(finish.params.Find("level_name"), nullptr);
    EXPECT_EQ(sdk::ToString(*finish.params.Find("level_name")), "generated_0");

    // START AGAIN: the scene reloads, the money stays.
    RunUntil(t0 + 28.5);
    Hook();
    EXPECT_EQ(State().State(), GameState::Pause);
    EXPECT_EQ(Money().Data()->money, 70 + earned);
    EXPECT_EQ(Find("HUD/Safe Area/Money/Amount")->GetComponent<Text>()->GetText(),
              std::to_string(70 + earned));
    EXPECT_EQ(Find("HUD/Safe Area/Build Panel/Next Part/Price")->GetComponent<Text>()->GetText(),
              "10")
        << "purchases are counted per scene";
    EXPECT_EQ(PartOn("Gun Slot R"), nullptr);
    EXPECT_EQ(LevelGenerateSystem::ChunkCount(), 4);
    EXPECT_FALSE(VictoryPanel().ActiveSelf());
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty())
        << ::testing::PrintToString(log.Messages(LogLevel::Error));
}

TEST_F(RoadShooterSceneTest, WithoutGunsTheEnemiesReachTheCarAndTheRunIsLost) {
    engine.FindObjectOfType<ChangeGameStateData>()->DoAction();  // START with nothing bought
    ASSERT_EQ(State().State(), GameState::Start);
    const double t0 = Time::UnscaledTimeSinceStart();
    while (State().State() == GameState::Start && Time::UnscaledTimeSinceStart() < t0 + 30)
        Frames(1);
    ASSERT_EQ(State().State(), GameState::Lose);
    const float z = Find("Car")->GetTransform().Position().z;
    EXPECT_GT(z, 0.0f);
    EXPECT_LT(z, 150.0f) << "caught before the finish";
    std::vector<std::pair<Entity*, Vector3>> enemies;
    for (auto* enemy : engine.FindObjectsOfType<DamageableAttribute>())
        enemies.emplace_back(&enemy->GetEntity(), enemy->GetTransform().Position());
    EXPECT_FALSE(enemies.empty());
    Frames(30);
    EXPECT_EQ(Find("Car")->GetTransform().Position().z, z) << "the car stops";
    for (auto& [enemy, at] : enemies)
        EXPECT_EQ(enemy->GetTransform().Position(), at) << "the enemies stop";
    EXPECT_EQ(Money().Data()->money, 100) << "no kills, no money";
    EXPECT_TRUE(Find("HUD/Safe Area")->GetTransform().Find("Lose Panel")->GetEntity().ActiveSelf());
    const auto reported = Reported();
    ASSERT_EQ(reported.size(), 2u) << "one contact ends the run once";
    EXPECT_EQ(reported.back().name, "level_finish");
    EXPECT_EQ(sdk::ToString(*reported.back().params.Find("result")), "lose");
    EXPECT_EQ(sdk::ToString(*reported.back().params.Find("progress")),
              std::to_string(static_cast<int>(z / 160.0f * 100.0f)));
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty())
        << ::testing::PrintToString(log.Messages(LogLevel::Error));
}

// The bare scene as `casualkit run` plays it: nothing pressed, the bot plays by itself.
class RoadShooterBotTest : public RoadShooterSceneTest {
  protected:
    bool BotPlays() const override { return true; }
};

TEST_F(RoadShooterBotTest, TheBotWinsLevelOneAndPlaysOnAfterTheRestart) {
    const double t0 = Time::UnscaledTimeSinceStart();
    std::vector<int> rewards;
    int last = Money().Data()->money;
    Money().onSetData.AddListener(shop, [&] {
        const int now = Money().Data()->money;
        if (now > last)
            rewards.push_back(now - last);
        last = now;
    });
    EXPECT_EQ(RoadLevel::Current(), 1);
    while (State().State() != GameState::Start && Time::UnscaledTimeSinceStart() < t0 + 5)
        Frames(1);
    ASSERT_EQ(State().State(), GameState::Start);
    EXPECT_NE(PartOn("Gun Slot L"), nullptr);
    EXPECT_NE(PartOn("Gun Slot R"), nullptr);
    EXPECT_EQ(Money().Data()->money, 70) << "two guns at 10 and 20";
    while (State().State() == GameState::Start && Time::UnscaledTimeSinceStart() < t0 + 40)
        Frames(1);
    ASSERT_EQ(State().State(), GameState::Victory);
    // Every kill paid a grunt's 3 or a brute's 15.
    ASSERT_GE(rewards.size(), 8u);
    for (int r : rewards)
        EXPECT_TRUE(r == 3 || r == 15) << r;
    int earned = 0;
    for (int r : rewards)
        earned += r;
    EXPECT_EQ(Money().Data()->money, 70 + earned);
    EXPECT_EQ(Find("HUD/Safe Area/Money/Amount")->GetComponent<Text>()->GetText(),
              std::to_string(70 + earned));
    std::vector<std::string> names;
    for (const auto& record : Reported())
        names.push_back(record.name);
    EXPECT_EQ(names, (std::vector<std::string>{"level_start", "level_finish"}));
    EXPECT_EQ(sdk::ToString(*Reported().back().params.Find("result")), "win");
    EXPECT_EQ(RoadLevel::Current(), 2) << "a victory moves on";

    // The bot presses START AGAIN; the reloaded scene keeps the money and plays level 2.
    const double won = Time::UnscaledTimeSinceStart();
    while (Find("HUD/Safe Area/Level/Text") &&
           Find("HUD/Safe Area/Level/Text")->GetComponent<Text>()->GetText() != "LEVEL 2" &&
           Time::UnscaledTimeSinceStart() < won + 5)
        Frames(1);
    Hook();
    EXPECT_EQ(Find("HUD/Safe Area/Level/Text")->GetComponent<Text>()->GetText(), "LEVEL 2");
    // Bullets still in flight may pay after the victory: the money as the old scene left it.
    EXPECT_GE(last, 70 + earned);
    EXPECT_EQ(Money().Data()->money, last);
    while (State().State() != GameState::Start && Time::UnscaledTimeSinceStart() < won + 10)
        Frames(1);
    EXPECT_EQ(State().State(), GameState::Start) << "the bot starts the next run";
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty())
        << ::testing::PrintToString(log.Messages(LogLevel::Error));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RoadShooterRoundTest,
    ::testing::Values(
        ScreenCase{720, 1280, "build_and_drive.json", {290, 594}, {430, 594}, {438, 468}},
        ScreenCase{
            1280, 720, "build_and_drive_landscape.json", {602, 331}, {678, 331}, {682, 267}}));

// A designer's slip in a shipped file is reported at its line, and nothing runs.
class RoadShooterBadFileTest : public RoadShooterSceneTest,
                               public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(RoadShooterBadFileTest, ABadValueIsAProblemAtItsLine) {
    ExpectTheSlipAtItsLine(AssetDatabase::Of(engine),
                           AssetRoot::Path() / "road_shooter" / GetParam().file, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Slips, RoadShooterBadFileTest,
    ::testing::Values(
        BadValueCase{"scenes/road_shooter.scene.json", R"("allowedPartType": "Gun")",
                     R"("allowedPartType": "Rocket")"},
        BadValueCase{"scenes/road_shooter.scene.json", R"("maxChuckCount": 5)",
                     R"("maxChuckCount": "five")"},
        BadValueCase{"scenes/road_shooter.scene.json", R"("targetGameState": "Start")",
                     R"("targetGameState": "Begin")"},
        BadValueCase{"templates/Gun1.template.json", R"("operation": "StartHighlighting")",
                     R"("operation": "StartHighlight")"},
        BadValueCase{"data/BuyPriceList.asset.json", R"("price": 10)", R"("price": 10.5)"},
        BadValueCase{"data/CarSettings.asset.json", R"("maxPartLevel": 5)",
                     R"("maxPartLevel": "5")"},
        // A dangling reference is reported where its object starts.
        BadValueCase{"data/ChunkList.asset.json",
                     "\"bossChunk\": {\n   \"template\": \"road_shooter/ChunkBoss\"",
                     "\"bossChunk\": {\n   \"template\": \"road_shooter/ChunkBos\""},
        BadValueCase{"data/CarPartList.asset.json", R"("type": "Gun")", R"("type": "Cannon")"}));

}  // namespace
}  // namespace ck::road_shooter::test
