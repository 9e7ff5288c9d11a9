// Scene test: the match-3 battle loaded from assets/, played headless. Scripted swaps on
// drawn boards (one through real touches), then the bot to the end; and a long bot game
// checking the board after every settled turn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/math/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/text.hpp"
#include "games/match3/battle/battle_attributes.hpp"
#include "games/match3/bot/match3_bot.hpp"
#include "games/match3/fx/fx_helpers.hpp"
#include "games/match3/presentation/cells_grid_presenter.hpp"
#include "games/match3/presentation/item_controller.hpp"
#include "games/match3/services/match_service.hpp"
#include "games/match3/turn/turn_actions.hpp"
#include "tests/games/match3/match3_fixture.hpp"
#include "tests/support/bad_value_check.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::match3::test {
namespace {

using ck::test::BadValueCase;
using ck::test::ExpectTheSlipAtItsLine;

class BattleSceneTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        AssetRoot::ClearOverride();
        DataFolder::SetOverride(folder.Path());
        Random::InitState(20);
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        engine.GetModule<EventSystem>();
        ASSERT_TRUE(engine.LoadSceneNow("match3/match3_battle"))
            << ::testing::PrintToString(log.Messages());
        Frames(1);  // seeds and draws the board
        grid = engine.FindObjectOfType<GridModel>();
        bot = engine.FindObjectOfType<Match3Bot>();
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(bot, nullptr);
        enemy = &Component<HealthAttribute>("Enemy");
        player = &Component<HealthAttribute>("Player");
        energy = &Component<EnergyAttribute>("Enemy");
        engine.FindObjectOfType<RemoveMatchesAction>()->onRemoveMatches.AddListener(
            [this](const ItemsCollection& c) { waves.push_back(c); });
        grid->onChangeItem.AddListener([this] { lastChange = Time::TimeSinceStart(); });
    }
    void TearDown() override {
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
    }

    template <class T>
    T& Component(const std::string& path) {
        Entity* e = engine.Find(path);
        EXPECT_NE(e, nullptr) << path;
        return *e->GetComponent<T>();
    }
    void RunFor(double seconds) {
        const double end = Time::TimeSinceStart() + seconds;
        while (Time::TimeSinceStart() + 1e-6 < end)
            Frames(1);
    }
    // Gives the board's items the types of the picture (rows from row 0, the bottom one).
    void Paint(const std::vector<std::string>& rows) {
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                grid->GetItem(x, y)->itemType =
                    TypeOf(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
        ASSERT_FALSE(MatchService::HasMatches(*grid));
    }
    // The match-free pattern the pictures start from.
    static std::vector<std::string> Base() {
        std::vector<std::string> rows;
        for (int y = 0; y < 7; ++y) {
            std::string row;
            for (int x = 0; x < 7; ++x)
                row += "RGBY"[(x + 2 * y) % 4];
            rows.push_back(row);
        }
        return rows;
    }
    Vector2 ScreenOf(Vector2Int cell) {
        const Entity& clone = *grid->GetItem(cell)->instance;
        const Vector3 p = Camera::Main()->WorldToScreenPoint(
            clone.GetComponent<ItemController>()->GetInitialPosition());
        return {p.x, p.y};
    }
    // A finger drags the gem in `from` onto its neighbour and lifts.
    void Swipe(Vector2Int from, Vector2Int to) {
        const Vector2 a = ScreenOf(from);
        const Vector2 b = ScreenOf(to);
        AttachInputScript(engine,
                          InputScript::FromJson(fmt::format(
                              R"([{{"time": 0, "type": "drag", "from": [{}, {}], "to": [{}, {}],
                                         "duration": 0.15, "steps": 6}}])",
                              a.x, a.y, b.x, b.y)));
    }
    bool Settled() const {
        return bot->BoardSettled() && Time::TimeSinceStart() - lastChange > 0.5;
    }
    void RunUntilSettled(double limit = 10) {
        RunFor(0.4);  // the swipe, then the first steps of the turn
        const double end = Time::TimeSinceStart() + limit;
        while (!Settled() && Time::TimeSinceStart() < end)
            Frames(1);
        ASSERT_TRUE(Settled()) << "the turn did not settle";
        BoardIsWhole();
    }
    // Every cell holds an item with a live clone, there is no match, no item twice.
    void BoardIsWhole() {
        std::set<const ItemModel*> distinct;
        for (const ItemPtr& item : grid->Cells()) {
            ASSERT_NE(item, nullptr) << "a hole in the board";
            ASSERT_TRUE(item->instance.Alive());
            distinct.insert(item.get());
        }
        EXPECT_EQ(distinct.size(), 49u);
        EXPECT_FALSE(MatchService::HasMatches(*grid));
    }
    int Removed() const {
        int n = 0;
        for (const ItemsCollection& w : waves)
            n += static_cast<int>(w.size());
        return n;
    }
    // The win (0) and lose (1) panels, hidden until the battle ends.
    Entity& Panel(int which) {
        Entity* end = engine.Find("Battle End");
        return *end->GetComponents<EntitySwitch>().at(static_cast<std::size_t>(which))->target;
    }
    std::string Status() { return Component<Text>("HUD/Safe Area/Status").GetText(); }

    ck::testing::ScratchFolder folder;
    GridModel* grid = nullptr;
    Match3Bot* bot = nullptr;
    HealthAttribute* enemy = nullptr;
    HealthAttribute* player = nullptr;
    EnergyAttribute* energy = nullptr;
    std::vector<ItemsCollection> waves;
    double lastChange = 0;
};

TEST_F(BattleSceneTest, ScriptedSwapsThenTheBotWinsTheBattle) {
    bot->SetEnabled(false);
    // A seeded, drawn board: 49 gems over 49 cells, no match standing.
    BoardIsWhole();
    EXPECT_EQ(engine.FindObjectOfType<CellsGridPresenter>()->GetCell(6, 6) != nullptr, true);
    // The scene's monster has 60 health and the player 12; the enemy hits for 3.
    EXPECT_FLOAT_EQ(enemy->currentHealth, 60.0f);
    EXPECT_EQ(Status(), "Your move: swipe gems to match 3");

    // A refused swap, by touch: nothing changes and the gem glides back.
    RunFor(0.5);
    Paint(Base());
    const std::vector<ItemPtr> before = grid->Cells();
    Swipe({0, 0}, {1, 0});
    RunFor(1.0);
    EXPECT_EQ(grid->Cells(), before);
    EXPECT_FLOAT_EQ(energy->currentEnergy, 0.0f);
    EXPECT_TRUE(waves.empty());
    BoardIsWhole();
    EXPECT_TRUE(bot->BoardSettled());  // back at rest

    // A match of three, by touch: the gem in (2, 5) goes up.
    auto three = Base();
    three[6][0] = 'G';
    three[5][2] = 'G';
    Paint(three);
    Swipe({2, 5}, {2, 6});
    RunUntilSettled();
    ASSERT_GE(waves.size(), 1u);
    EXPECT_EQ(waves[0].size(), 3u);
    EXPECT_FLOAT_EQ(energy->currentEnergy, 1.0f);
    RunFor(2.0);  // the gems fly into the enemy
    EXPECT_FLOAT_EQ(enemy->currentHealth, 60.0f - static_cast<float>(Removed()));

    // A match of four.
    waves.clear();
    const float health = enemy->currentHealth;
    auto four = Base();
    four[6][0] = 'Y';
    four[6][1] = 'Y';
    four[5][2] = 'Y';
    Paint(four);
    Swipe({2, 5}, {2, 6});
    RunUntilSettled();
    ASSERT_GE(waves.size(), 1u);
    EXPECT_EQ(waves[0].size(), 4u);
    RunFor(2.0);
    EXPECT_FLOAT_EQ(enemy->currentHealth, health - static_cast<float>(Removed()));

    // An L shape: five distinct gems, the row first.
    waves.clear();
    auto ell = Base();
    ell[6][1] = 'R';
    ell[4][2] = 'R';
    ell[3][2] = 'G';
    ell[6][3] = 'R';
    Paint(ell);
    Swipe({3, 6}, {2, 6});
    RunUntilSettled();
    ASSERT_GE(waves.size(), 1u);
    std::vector<std::pair<int, int>> cells;
    for (const ItemPtr& item : waves[0])
        cells.emplace_back(item->positionInGrid.x, item->positionInGrid.y);
    EXPECT_THAT(cells, ::testing::ElementsAre(std::pair(0, 6), std::pair(1, 6), std::pair(2, 6),
                                              std::pair(2, 4), std::pair(2, 5)));
    EXPECT_FLOAT_EQ(energy->currentEnergy, 3.0f);
    EXPECT_FLOAT_EQ(player->currentHealth, 12.0f);

    // A cascade: the column closes up into a second line. The fourth move fills the
    // enemy's rage: it strikes back and empties the bar.
    waves.clear();
    auto cascade = Base();
    cascade[4][0] = 'Y';
    cascade[5][0] = 'Y';
    cascade[6][0] = 'B';
    cascade[6][1] = 'Y';
    Paint(cascade);
    Swipe({1, 6}, {0, 6});
    RunFor(0.5);
    EXPECT_FLOAT_EQ(player->currentHealth, 9.0f);
    EXPECT_FLOAT_EQ(energy->currentEnergy, 0.0f);
    EXPECT_EQ(Status(), "The monster strikes back!");
    RunUntilSettled();
    ASSERT_GE(waves.size(), 2u);
    EXPECT_EQ(waves[0].size(), 3u);
    EXPECT_EQ(Status(), "Your move: swipe gems to match 3");

    // The bot takes over and wins.
    bot->SetEnabled(true);
    Entity& win = Panel(0);
    EXPECT_FALSE(win.ActiveSelf());
    const double end = Time::TimeSinceStart() + 120;
    while (!win.ActiveSelf() && Time::TimeSinceStart() < end)
        Frames(1);
    EXPECT_TRUE(win.ActiveSelf());
    EXPECT_FLOAT_EQ(enemy->currentHealth, 0.0f);
    EXPECT_GT(player->currentHealth, 0.0f);
    EXPECT_FALSE(bot->Enabled());
    EXPECT_FALSE(Panel(1).ActiveSelf());
}

TEST_F(BattleSceneTest, ABotGameOfTwentyTurnsKeepsTheBoardWholeAfterEveryTurn) {
    enemy->currentHealth = 1000;
    player->currentHealth = 1000;
    int checked = 0;
    int seenMove = 0;
    const double end = Time::TimeSinceStart() + 300;
    while (checked < 20 && Time::TimeSinceStart() < end) {
        Frames(1);
        if (bot->MovesMade() > seenMove && Settled()) {
            seenMove = bot->MovesMade();
            BoardIsWhole();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 20);
    EXPECT_GE(Removed(), 20 * 3);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << ::testing::PrintToString(log.Messages());
}

// A designer's slip in a shipped file is reported with its line, and nothing runs.
class BattleBadFileTest : public BattleSceneTest,
                          public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(BattleBadFileTest, ABadValueIsAProblemAtItsLine) {
    ExpectTheSlipAtItsLine(AssetDatabase::Of(engine),
                           AssetRoot::Path() / "match3" / GetParam().file, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Slips, BattleBadFileTest,
    ::testing::Values(
        BadValueCase{"scenes/match3_battle.scene.json", R"("size": [7, 7])", R"("size": [7])"},
        BadValueCase{"scenes/match3_battle.scene.json", R"("size": [7, 7])", R"("size": [7, 7.5])"},
        BadValueCase{"scenes/match3_battle.scene.json", R"("maxHealth": 60)",
                     R"("maxHealth": "sixty")"},
        BadValueCase{"scenes/match3_battle.scene.json", R"("operation": "Check")",
                     R"("operation": "Chekc")"},
        BadValueCase{"data/red_item.asset.json", R"("itemType": "RED")", R"("itemType": "PURPLE")"},
        BadValueCase{"data/red_gem_mesh.asset.json", R"("sides": 4)", R"("sides": "four")"},
        BadValueCase{"templates/red_gem.template.json", R"("type": "Match3.ItemController")",
                     R"("type": "Match3.ItemControler")"}));

}  // namespace
}  // namespace ck::match3::test
