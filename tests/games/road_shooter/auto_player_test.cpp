// The bot's engagement: headless it plays unless told not to or an input script plays; a
// choice made by the toggle key (or SetActive) outlives the scene and wins over the scene's
// own fields.
#include <gtest/gtest.h>

#include "engine/input/input_script.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "games/road_shooter/play/run_helpers.hpp"
#include "tests/games/road_shooter/road_shooter_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::road_shooter::test {
namespace {

// Each case places a bot with chosen fields and reads its active flag right after it wakes, which
// is where the decision shows. The remembered choice is static, shared by all bots, so a case
// starts by forgetting it and then, if needed, sets one before the bot is made. Stored preferences
// go to a scratch folder for the length of a test.
class AutoPlayerTest : public RoadShooterTest {
  protected:
    void SetUp() override {
        RoadShooterTest::SetUp();
        DataFolder::SetOverride(folder.Path());
    }
    void TearDown() override {
        // The choice outlives the scene, so without this a bot in a later test would start from
        // what this one switched.
        AutoPlayer::ForgetEngaged();
        RoadShooterTest::TearDown();
        // The store is closed while the override still names the scratch folder, and only then is
        // the override dropped.
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
    }
    // A bot as a scene file would place it: fields set before it wakes.
    AutoPlayer* Bot(bool active, bool playHeadless) {
        Entity* e = Make("Bot");
        e->SetActive(false);
        auto* bot = e->AddComponent<AutoPlayer>();
        bot->active = active;
        bot->playHeadless = playHeadless;
        e->SetActive(true);
        return bot;
    }

    ck::testing::ScratchFolder folder;
};

TEST_F(AutoPlayerTest, HeadlessItPlaysUnlessSwitchedOff) {
    enum class Earlier { Nothing, SwitchedOn, SwitchedOff };
    struct Case {
        Earlier earlier;
        bool active;
        bool playHeadless;
        bool plays;
    };
    // With no earlier choice either field is enough to make it play, so false and true plays while
    // false and false does not. With an earlier choice the fields lose both ways: on beats two
    // false fields, off beats two true ones.
    for (Case c : {
             Case{Earlier::Nothing, false, true, true},
             Case{Earlier::Nothing, false, false, false},
             Case{Earlier::Nothing, true, false, true},
             Case{Earlier::SwitchedOn, false, false, true},
             Case{Earlier::SwitchedOff, false, true, false},
             Case{Earlier::SwitchedOff, true, true, false},
         }) {
        // Clears the choice left by the previous row, or the Nothing rows would not test the
        // fields alone.
        AutoPlayer::ForgetEngaged();
        if (c.earlier != Earlier::Nothing)
            AutoPlayer::SetEngaged(c.earlier == Earlier::SwitchedOn);
        const AutoPlayer* bot = Bot(c.active, c.playHeadless);
        EXPECT_EQ(bot->active, c.plays) << "earlier " << static_cast<int>(c.earlier) << ", active "
                                        << c.active << ", playHeadless " << c.playHeadless;
    }
}

TEST_F(AutoPlayerTest, AnInputScriptKeepsItOutUnlessSwitchedOn) {
    AttachInputScript(engine,
                      InputScript::FromJson(
                          R"([{"time": 0.5, "type": "keyPress", "key": "A", "duration": 0.1}])"));
    AutoPlayer::ForgetEngaged();
    EXPECT_FALSE(Bot(false, true)->active) << "a recorded session plays";
    AutoPlayer::SetEngaged(true);
    EXPECT_TRUE(Bot(false, true)->active);
}

TEST_F(AutoPlayerTest, SwitchingItOffHoldsForTheNextScene) {
    AutoPlayer::ForgetEngaged();
    AutoPlayer* first = Bot(false, true);
    ASSERT_TRUE(first->active);
    first->SetActive(false);
    EXPECT_FALSE(Bot(false, true)->active) << "a reloaded scene's bot stays off";
    first->SetActive(true);
    // With both fields false this bot would stay out by itself, so an active one proves the choice
    // was remembered.
    EXPECT_TRUE(Bot(false, false)->active) << "and on once switched on";
}

}  // namespace
}  // namespace ck::road_shooter::test
