/*
 * Tests the player preferences, which are static getters and setters over the default preference
 * store. Most tests write through one side and read through the other, which pins down the keys,
 * stored types and encodings as well as the round trip. Each test gets its own data folder, and
 * the default store is closed whenever it has to be opened afresh. The last test drives the
 * setters through a wired event, as scene data would.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/core/log.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "framework/events/wired_event.hpp"
#include "framework/services/player_preference_service.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::framework::test {
namespace {

using Prefs = PlayerPreferenceService;

// A fresh, empty preference store per test: a fresh install.
class PlayerPreferenceServiceTest : public ck::test::EngineTest {
  protected:
    std::filesystem::path folder;

    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("ck_prefs_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left.
        std::filesystem::remove_all(folder);
        DataFolder::SetOverride(folder);
        // Must follow the override: the store that is opened next then uses the new folder, not
        // the one an earlier test had open.
        PreferenceStore::CloseDefault();
    }
    void TearDown() override {
        // The store is closed while its folder still exists and the override still points there;
        // only then is the folder removed.
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
        std::filesystem::remove_all(folder);
    }
    // Asks for the default store at each call, since a reference kept across CloseDefault() would
    // not follow the reopened store.
    static PreferenceStore& Store() { return PreferenceStore::Default(); }
};

TEST_F(PlayerPreferenceServiceTest, AFreshInstallReadsTheDefaults) {
    // True although nothing is stored, while the other switches read false: the flag is kept
    // inverted, so a missing key counts as a first launch.
    EXPECT_TRUE(Prefs::FirstLaunch());
    EXPECT_FALSE(Prefs::SoundEnabled());
    EXPECT_FALSE(Prefs::VibrationEnabled());
    EXPECT_EQ(Prefs::PlayerScore(), 0.0f);
    EXPECT_EQ(Prefs::GetPlayerScore(), 0.0f);
    EXPECT_EQ(Prefs::PlayerCashAmount(), 0.0f);
    EXPECT_EQ(Prefs::PlayerName(), "");
    EXPECT_FALSE(Store().HasKey("firstLaunch")) << "reading writes nothing";
}

TEST_F(PlayerPreferenceServiceTest, ValuesGoUnderTheirKeysAsTheirTypes) {
    Prefs::SetPlayerName("Ada");
    Prefs::SetPlayerScore(12.5f);
    Prefs::SetPlayerCashAmount(300.0f);
    Prefs::SetSoundEnabled(true);
    Prefs::SetVibrationEnabled(true);
    EXPECT_EQ(Store().GetString("playerName"), "Ada");
    // The type is checked as well as the value, because a key read as another type counts as
    // absent.
    EXPECT_EQ(Store().TypeOf("playerScore"), PreferenceType::Float);
    EXPECT_EQ(Store().GetFloat("playerScore"), 12.5f);
    EXPECT_EQ(Store().GetFloat("playerCashAmount"), 300.0f);
    EXPECT_EQ(Store().GetInt("soundEnabled"), 1);
    EXPECT_EQ(Store().GetInt("vibrationEnabled"), 1);

    // They outlive the run: a reopened store reads them back.
    PreferenceStore::CloseDefault();
    EXPECT_EQ(Prefs::PlayerName(), "Ada");
    EXPECT_EQ(Prefs::PlayerScore(), 12.5f);
    EXPECT_EQ(Prefs::PlayerCashAmount(), 300.0f);
    EXPECT_TRUE(Prefs::SoundEnabled());
    EXPECT_TRUE(Prefs::VibrationEnabled());

    Prefs::SetSoundEnabled(false);
    // Switching off writes 0 under the key.
    EXPECT_EQ(Store().GetInt("soundEnabled"), 0);
    EXPECT_FALSE(Prefs::SoundEnabled());
}

TEST_F(PlayerPreferenceServiceTest, FirstLaunchIsStoredInverted) {
    // Stored 1 means the first launch is over. The inversion lets the integer default of 0 stand
    // for a fresh install.
    Prefs::SetFirstLaunch(false);
    EXPECT_EQ(Store().GetInt("firstLaunch"), 1);
    EXPECT_FALSE(Prefs::FirstLaunch());
    Prefs::SetFirstLaunch(true);
    EXPECT_EQ(Store().GetInt("firstLaunch"), 0);
    EXPECT_TRUE(Prefs::FirstLaunch());
}

TEST_F(PlayerPreferenceServiceTest, SwitchesAreOnOnlyForOne) {
    struct Row {
        int stored;
        bool on;
    };
    // Only exactly 1 means on; 2 and -1 read as off, unlike the usual rule that any nonzero number
    // is true.
    for (const Row row : {Row{0, false}, Row{1, true}, Row{2, false}, Row{-1, false}}) {
        Store().SetInt("soundEnabled", row.stored);
        Store().SetInt("vibrationEnabled", row.stored);
        EXPECT_EQ(Prefs::SoundEnabled(), row.on) << row.stored;
        EXPECT_EQ(Prefs::VibrationEnabled(), row.on) << row.stored;
    }
    Store().SetFloat("soundEnabled", 1.0f);  // another type reads as absent
    EXPECT_FALSE(Prefs::SoundEnabled());
}

TEST_F(PlayerPreferenceServiceTest, NegativeAndNonFiniteAmountsAreRefusedAndKeepTheOldValue) {
    struct Row {
        float value;
        const char* cashError;  // nullptr: accepted
        const char* scoreError;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Minus infinity gets the negative message, so the sign is judged before finiteness. NaN
    // compares false with zero and therefore falls to the non-finite message. Zero is the smallest
    // accepted amount.
    const Row rows[] = {
        {-1.0f, "Cant Set negative value to Cash", "Cant Set negative value to Score"},
        {-0.001f, "Cant Set negative value to Cash", "Cant Set negative value to Score"},
        {-inf, "Cant Set negative value to Cash", "Cant Set negative value to Score"},
        {nan, "Cant Set non-finite value to Cash", "Cant Set non-finite value to Score"},
        {inf, "Cant Set non-finite value to Cash", "Cant Set non-finite value to Score"},
        {0.0f, nullptr, nullptr},
        {7.25f, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        // Known amounts are stored anew for each row, so "the old value" is 50 and 40 whatever the
        // row before wrote. The log is cleared after this, which leaves only messages from the two
        // calls under test.
        Prefs::SetPlayerCashAmount(50.0f);
        Prefs::SetPlayerScore(40.0f);
        log.Clear();
        Prefs::SetPlayerCashAmount(row.value);
        Prefs::SetPlayerScore(row.value);
        // In each row the two messages are either both set or both null, so testing one is enough.
        if (row.cashError) {
            // The whole list is compared: one error per refused call, cash first because it is set
            // first.
            EXPECT_EQ(log.Messages(LogLevel::Error),
                      (std::vector<std::string>{row.cashError, row.scoreError}));
            EXPECT_EQ(Prefs::PlayerCashAmount(), 50.0f);
            EXPECT_EQ(Prefs::PlayerScore(), 40.0f);
        } else {
            EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
            EXPECT_EQ(Prefs::PlayerCashAmount(), row.value);
            EXPECT_EQ(Prefs::PlayerScore(), row.value);
        }
    }
}

TEST_F(PlayerPreferenceServiceTest, SettersCanBeWiredFromSceneData) {
    // A wired listener needs an object as its target, though the values it sets are read back
    // through the static getters.
    auto* service = Make("Prefs")->AddComponent<PlayerPreferenceService>();
    WiredEventFloat scored;
    std::string error;
    ASSERT_TRUE(
        scored.AddWiredListener(service, "SetPlayerScore", ListenerArgument::Event, {}, &error))
        << error;
    // The constant is passed whatever the event carries, so one Invoke(99) stores 99 as the score
    // and false as the flag.
    ASSERT_TRUE(scored.AddWiredListener(service, "SetFirstLaunch", ListenerArgument::Constant,
                                        std::any(false), &error))
        << error;
    scored.Invoke(99.0f);
    EXPECT_EQ(Prefs::PlayerScore(), 99.0f);
    // A fresh store reads true here, so false proves that the second listener ran.
    EXPECT_FALSE(Prefs::FirstLaunch());
    EXPECT_EQ(service->EditorIconPath(), "Service icon");
}

}  // namespace
}  // namespace ck::framework::test
