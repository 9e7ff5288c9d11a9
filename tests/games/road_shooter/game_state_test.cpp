// The run's shared state: game state announcements, listeners, clearing, the money actions
// and the analytics level name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "games/road_shooter/actions/state_actions.hpp"
#include "games/road_shooter/attributes/state_attributes.hpp"
#include "monetization/analytics/analytics_attributes.hpp"
#include "monetization/analytics/level_counter_service.hpp"
#include "tests/games/road_shooter/road_shooter_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::road_shooter::test {
namespace {

// Collects what the listeners raise. All listeners made by one test share `heard`, so two
// listeners on the same asset record each event twice, and a test that checks step by step has to
// clear it in between.
class GameStateTest : public RoadShooterTest {
  protected:
    // A listener whose four events append their state's name to `heard`.
    GameStateListenerAttribute* Listener(GameStateRealtimeData& data) {
        Entity* e = Make("Listener");
        auto* listener = e->AddComponent<GameStateListenerAttribute>();
        listener->gameStateRealtimeData = &data;
        listener->Awake();  // added by code after creation: subscribe as a loaded one would
        listener->onPause.AddListener(listener, [this] { heard.push_back("Pause"); });
        listener->onStart.AddListener(listener, [this] { heard.push_back("Start"); });
        listener->onLose.AddListener(listener, [this] { heard.push_back("Lose"); });
        listener->onVictory.AddListener(listener, [this] { heard.push_back("Victory"); });
        return listener;
    }
    std::vector<std::string> heard;
};

// Covers both ways of following the state: a direct connection to the asset's onStateChanged, and
// two listener components that turn the value into one of four events.
TEST_F(GameStateTest, EverySetIsAnnouncedAndEachListenerRaisesTheMatchingEvent) {
    auto& state = MakeAsset<GameStateRealtimeData>("GameState");
    EXPECT_EQ(state.State(), GameState::Pause);
    std::vector<GameState> announced;
    auto c = state.onStateChanged.Connect([&](GameState s) { announced.push_back(s); });
    Listener(state);
    Listener(state);

    struct Case {
        GameState set;
        const char* event;
    };
    // Start is set twice in a row on purpose. A repeated value is announced again, so code that
    // listens must not assume that the state really changed.
    for (Case step : {Case{GameState::Start, "Start"}, Case{GameState::Start, "Start"},
                      Case{GameState::Lose, "Lose"}, Case{GameState::Victory, "Victory"},
                      Case{GameState::Pause, "Pause"}}) {
        // `heard` is judged step by step, while `announced` keeps growing and is compared as a
        // whole after the loop.
        heard.clear();
        state.SetState(step.set);
        EXPECT_EQ(state.State(), step.set);
        // Two entries, one from each listener, and none of the other three events.
        EXPECT_EQ(heard, (std::vector<std::string>{step.event, step.event})) << step.event;
    }
    EXPECT_EQ(announced,
              (std::vector<GameState>{GameState::Start, GameState::Start, GameState::Lose,
                                      GameState::Victory, GameState::Pause}));
}

TEST_F(GameStateTest, ClearReturnsToPauseSilently) {
    auto& state = MakeAsset<GameStateRealtimeData>("GameState");
    // A new asset already starts in Pause, so the state is moved away first; otherwise Clear would
    // have nothing to undo.
    state.SetState(GameState::Victory);
    // Both the listener and the counter are attached after SetState, so anything they record could
    // only have come from Clear.
    Listener(state);
    int announced = 0;
    auto c = state.onStateChanged.Connect([&](GameState) { ++announced; });
    state.Clear();
    EXPECT_EQ(state.State(), GameState::Pause);
    EXPECT_EQ(announced, 0);
    EXPECT_TRUE(heard.empty());
}

TEST_F(GameStateTest, AStateOutsideTheFourIsAnArgumentErrorAndRaisesNothing) {
    auto& state = MakeAsset<GameStateRealtimeData>("GameState");
    auto* listener = Listener(state);
    try {
        // Calls the handler directly with a value that matches none of the four states, without
        // going through the asset. It must throw before any of the events is raised.
        listener->OnStateChanged(static_cast<GameState>(4));
        // Reached only if the call returned normally. FAIL records the failure and leaves the
        // test.
        FAIL() << "no error";
    } catch (const ArgumentOutOfRangeError& e) {
        // Checks only that the message contains the word value, so the rest of the wording may
        // change freely.
        EXPECT_NE(std::string(e.what()).find("value"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(heard.empty());
}

TEST_F(GameStateTest, ADestroyedListenerHearsNoMore) {
    auto& state = MakeAsset<GameStateRealtimeData>("GameState");
    auto* listener = Listener(state);
    // The asset lives on after the listener. A subscription left behind would make the SetState
    // below call into a destroyed component, so destruction has to remove it.
    DestroyImmediate(&listener->GetEntity());
    state.SetState(GameState::Start);
    EXPECT_TRUE(heard.empty());
}

TEST_F(GameStateTest, ChangeGameStateDataSetsTheTargetAndAlwaysRaisesOnAction) {
    auto& state = MakeAsset<GameStateRealtimeData>("GameState");
    Listener(state);
    auto* change = Make("Change")->AddComponent<ChangeGameStateData>();
    int actions = 0;
    change->onAction.AddListener(change, [&] { ++actions; });

    // The state asset is optional for this action. Without it the state change is skipped, but
    // whatever is chained to onAction still runs.
    change->DoAction();  // no asset: nothing but onAction
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(heard.empty());

    change->gameStateRealtimeData = &state;
    change->targetGameState = GameState::Lose;
    change->DoAction();
    EXPECT_EQ(state.State(), GameState::Lose);
    EXPECT_EQ(heard, std::vector<std::string>{"Lose"});
    // The counter was not reset, so 2 means one raise for the call without an asset and one for
    // the call with it.
    EXPECT_EQ(actions, 2);
}

TEST_F(GameStateTest, ClearRealtimeDataResetsEveryListedAsset) {
    auto& state = MakeAsset<GameStateRealtimeData>("GameState");
    auto& car = MakeAsset<CarRealtimeData>("Car");
    auto& shooting = MakeAsset<ShootingRealtimeData>("Shooting");
    // Each asset is given a value that differs from its cleared one, so none of the checks below
    // can pass on an untouched default.
    state.SetState(GameState::Victory);
    car.speed = 12;
    shooting.targetPosition = {1, 2, 3};
    auto* clear = Make("Clear")->AddComponent<ClearRealtimeData>();
    // One list holds three different asset types, and each type's own Clear decides what its empty
    // state is: Pause, a speed of 0 and a zero vector.
    clear->dataList = {&state, &car, &shooting};
    clear->DoAction();
    EXPECT_EQ(state.State(), GameState::Pause);
    EXPECT_EQ(car.speed, 0.0f);
    EXPECT_EQ(shooting.targetPosition, Vector3(0.0f));
}

// Runs once with a mutable and once with an immutable record. Clearing takes 75 to 0 in the first
// case and leaves 75 in the second, and in both the label hears nothing.
TEST_F(GameStateTest, ClearGameDataZeroesAMutableRecordWithoutTellingTheDisplays) {
    struct Case {
        bool immutable;
        int moneyAfter;
    };
    for (Case c : {Case{false, 0}, Case{true, 75}}) {
        auto& money = MakeMoney(75);
        money.immutable = c.immutable;
        auto* usable = Make("Money Label")->AddComponent<GameDataUsableAttribute>();
        usable->gameData = &money;
        // Called by hand because gameData was assigned after the component was created; this is
        // the point where the label subscribes to the record.
        usable->Awake();
        int refreshed = 0;
        usable->onDataChanged.AddListener(usable, [&] { ++refreshed; });

        auto* clear = Make("Clear")->AddComponent<ClearGameData>();
        clear->gameData = &money;
        clear->DoAction();
        EXPECT_EQ(money.Data()->money, c.moneyAfter) << "immutable " << c.immutable;
        EXPECT_EQ(refreshed, 0);

        // The next write of the data refreshes them.
        money.SetData(money.Data());
        EXPECT_EQ(refreshed, 1);
    }
}

TEST_F(GameStateTest, FillAnalyticsDataNamesTheLevelAfterTheCounter) {
    ck::testing::ScratchFolder folder;
    // Redirected before the first counter write, so the values set by this test go to the scratch
    // folder and not to the real data folder.
    DataFolder::SetOverride(folder.Path());
    using monetization::analytics::LevelCounterService;
    auto* level = Make("Level")->AddComponent<monetization::analytics::LevelAttribute>();
    auto* fill = Make("Fill")->AddComponent<FillAnalyticsData>();
    fill->levelAttribute = level;
    // The action reads the counter anew on each call: after Set(7) the level is number 7 and is
    // named generated_7. Zero is an ordinary value here and gives generated_0.
    for (int counter : {0, 7, 12}) {
        LevelCounterService::Set(counter);
        fill->DoAction();
        EXPECT_EQ(level->levelNumber, counter);
        EXPECT_EQ(level->levelName, "generated_" + std::to_string(counter));
    }
    // The order matters. The store is closed while the override still points at the scratch folder
    // and before `folder` goes out of scope, so later tests do not inherit a store opened there.
    PreferenceStore::CloseDefault();
    DataFolder::ClearOverride();
}

}  // namespace
}  // namespace ck::road_shooter::test
