// The analytics actions: what each reports, in which order, with which types, and when it is
// sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/sdk/ad_sdk.hpp"
#include "engine/storage/preference_store.hpp"
#include "monetization/analytics/analytics_attributes.hpp"
#include "monetization/analytics/consent_actions.hpp"
#include "monetization/analytics/event_actions.hpp"
#include "monetization/analytics/gdpr_service.hpp"
#include "monetization/analytics/level_actions.hpp"
#include "monetization/analytics/level_counter_service.hpp"
#include "monetization/analytics/telemetry_system.hpp"
#include "tests/monetization/monetization_fixture.hpp"

namespace ck::monetization::test {
namespace {

using namespace analytics;
using sdk::AnalyticsValue;
using ::testing::ElementsAre;
using Params = std::vector<std::pair<std::string, AnalyticsValue>>;

// Copies the parameters in their stored order, so that comparing with a list checks names, values
// and order at once.
Params ToVector(const sdk::AnalyticsParameters& params) {
    return Params(params.begin(), params.end());
}

class AnalyticsEventsTest : public MonetizationTest {};

// One level set-up and the exact parameters it must report. The label becomes part of the test
// name, so it must be unique and contain no spaces.
struct LevelCase {
    const char* label;
    std::int32_t number;
    const char* name;
    LevelDifficult difficult;
    LevelType type;
    std::int32_t loop;
    bool random;
    Params expected;  // with the counter at 1
};

// Each case gets a fresh fixture, so the level counter begins at 0 and the single LevelStart
// brings it to 1. That is why every expected list has a level_count of 1.
class LevelParametersTest : public MonetizationTest,
                            public ::testing::WithParamInterface<LevelCase> {};

// Copies the case into a level attribute, runs one LevelStart on it and compares the event that
// was sent. Looking in Sent and not in the outbox also proves that the action does not leave its
// event waiting.
TEST_P(LevelParametersTest, LevelStartReportsTheLevelParametersInOrder) {
    const LevelCase& c = GetParam();
    auto* level = Add<LevelAttribute>("Level");
    level->levelNumber = c.number;
    level->levelName = c.name;
    level->levelDifficult = c.difficult;
    level->levelType = c.type;
    level->levelLoop = c.loop;
    level->levelRandom = c.random;
    auto* start = Add<LevelStart>();
    start->levelAttribute = Ref<LevelAttribute>(level);
    start->DoAction();

    const auto events = Sent();
    ASSERT_EQ(events.size(), 1u) << "level_start is sent at once";
    EXPECT_EQ(events[0].name, "level_start");
    EXPECT_EQ(ToVector(events[0].params), c.expected);
}

// Optional parameters are dropped, not sent empty: numbers 0 and -2 and an empty name are left
// out, while a loop of 0 is still reported. Names are put in lower case and each space becomes one
// underscore, so "Forest Run 2" gives forest_run_2, and "A  B" with its two spaces gives a__b.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelParametersTest,
    ::testing::Values(LevelCase{"EmptyLevelHasFiveParameters", 0, "", LevelDifficult::normal,
                                LevelType::normal, 1, false,
                                Params{{"level_count", 1},
                                       {"level_diff", std::string("normal")},
                                       {"level_type", std::string("normal")},
                                       {"level_loop", 1},
                                       {"level_random", false}}},
                      LevelCase{"NameOfThreeWordsWithCapitals", 0, "Forest Run 2",
                                LevelDifficult::hard, LevelType::boss, 3, true,
                                Params{{"level_name", std::string("forest_run_2")},
                                       {"level_count", 1},
                                       {"level_diff", std::string("hard")},
                                       {"level_type", std::string("boss")},
                                       {"level_loop", 3},
                                       {"level_random", true}}},
                      LevelCase{"NumberAndNameComeFirst", 7, "generated_7", LevelDifficult::easy,
                                LevelType::bonus, 1, false,
                                Params{{"level_number", 7},
                                       {"level_name", std::string("generated_7")},
                                       {"level_count", 1},
                                       {"level_diff", std::string("easy")},
                                       {"level_type", std::string("bonus")},
                                       {"level_loop", 1},
                                       {"level_random", false}}},
                      LevelCase{"NegativeNumberIsLeftOut", -2, "A  B", LevelDifficult::normal,
                                LevelType::normal, 0, false,
                                Params{{"level_name", std::string("a__b")},
                                       {"level_count", 1},
                                       {"level_diff", std::string("normal")},
                                       {"level_type", std::string("normal")},
                                       {"level_loop", 0},
                                       {"level_random", false}}}),
    [](const auto& info) { return std::string(info.param.label); });

// LevelStart raises the counter before it reports, so the first level ever played carries 1 and
// not 0. The value lives in the preference store, which is what lets it continue after a restart.
TEST_F(AnalyticsEventsTest, TheLevelCounterStartsAtOneAndSurvivesARestart) {
    EXPECT_EQ(LevelCounterService::Get(), 0);
    auto* level = Add<LevelAttribute>("Level");
    auto* start = Add<LevelStart>();
    start->levelAttribute = Ref<LevelAttribute>(level);
    start->DoAction();
    EXPECT_EQ(PreferenceStore::Default().GetInt("analytics_level_counter"), 1);
    // Closing the store forces the next access to open it again, so the 2 that follows can only
    // come from what was saved.
    PreferenceStore::CloseDefault();  // the game restarts
    start->DoAction();
    EXPECT_EQ(LevelCounterService::Get(), 2);
    const auto events = Sent();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(*events[0].params.Find("level_count"), AnalyticsValue(1));
    EXPECT_EQ(*events[1].params.Find("level_count"), AnalyticsValue(2));

    // Increase returns the new value, not the old one, and stores it as well.
    LevelCounterService::Set(40);
    EXPECT_EQ(LevelCounterService::Increase(), 41);
    EXPECT_EQ(LevelCounterService::Get(), 41);
}

TEST_F(AnalyticsEventsTest, LevelFinishReportsResultWholeSecondsProgressAndContinues) {
    // Puts one second on the clock first. If the level time were counted from the game start, the
    // result would be 13 (13.9 s cut down) and not 12.
    Frames(10, 0.1f);  // the level does not start at time 0
    auto* level = Add<LevelAttribute>("Level");
    level->levelName = "Bridge";
    auto* start = Add<LevelStart>();
    start->levelAttribute = Ref<LevelAttribute>(level);
    auto* finish = Add<LevelFinish>();
    finish->levelAttribute = Ref<LevelAttribute>(level);
    finish->levelResult = LevelResult::lose;
    finish->levelProgress = 64;
    start->DoAction();
    finish->IncrementContinues();
    finish->IncrementContinues();
    // 12.9 s must be reported as 12: the time is cut to whole seconds, where rounding would give
    // 13.
    Frames(129, 0.1f);  // 12.9 s unscaled
    finish->DoAction();

    const auto events = Sent();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "level_finish");
    // LevelFinish repeats the level parameters and then adds its own four. The count is still 1,
    // since finishing a level does not raise the counter.
    EXPECT_EQ(ToVector(events[1].params), (Params{{"level_name", std::string("bridge")},
                                                  {"level_count", 1},
                                                  {"level_diff", std::string("normal")},
                                                  {"level_type", std::string("normal")},
                                                  {"level_loop", 1},
                                                  {"level_random", false},
                                                  {"result", std::string("lose")},
                                                  {"time", 12},
                                                  {"progress", 64},
                                                  {"continues", 2}}));
    // Reporting does not clear the continues, so whoever reuses the action for another level has
    // to reset them.
    finish->ResetContinues();
    EXPECT_EQ(finish->continues, 0);
}

// The slowed time scale separates the two clocks: fifty frames of 0.1 s are 5 s of real time but
// only 1.25 s of game time, and the level time must follow the real one. No level has been
// started, so the first reading counts from the start of the game.
TEST_F(AnalyticsEventsTest, LevelTimeIsUnscaledAndWithoutAStartCountsFromTheGameStart) {
    Time::SetTimeScale(0.25f);
    Frames(50, 0.1f);  // 5 s real, 1.25 s of game time
    EXPECT_EQ(TelemetrySystem::GetLevelTime(), 5);
    TelemetrySystem::ResetLevelTime();
    // After the reset 1.9 s pass, which is reported as 1.
    Frames(19, 0.1f);
    EXPECT_EQ(TelemetrySystem::GetLevelTime(), 1);
}

// Runs the same four actions twice, first with the flag at its default and then with it on, so the
// only difference is the logging. The skin line is the one that also carries a value from its
// action.
TEST_F(AnalyticsEventsTest, DebugLinesAreWrittenOnlyWhenAsked) {
    auto* level = Add<LevelAttribute>("Level");
    auto* start = Add<LevelStart>();
    start->levelAttribute = Ref<LevelAttribute>(level);
    auto* finish = Add<LevelFinish>();
    finish->levelAttribute = Ref<LevelAttribute>(level);
    auto* tutorial = Add<Tutorial>();
    auto* skin = Add<SkinUnlock>();
    skin->skinName = "Red Cap";
    start->DoAction();
    finish->DoAction();
    tutorial->DoAction();
    skin->DoAction();
    EXPECT_TRUE(log.Messages().empty());
    start->debugLog = finish->debugLog = tutorial->debugLog = skin->debugLog = true;
    start->DoAction();
    finish->DoAction();
    tutorial->DoAction();
    skin->DoAction();
    EXPECT_THAT(log.Messages(),
                ElementsAre("ZenthaAnalytics Level Start Event",
                            "ZenthaAnalytics Level Finish Event", "ZenthaAnalytics Tutorial Event",
                            "ZenthaAnalytics Skin Unlock Event: Red Cap"));
}

TEST_F(AnalyticsEventsTest, TutorialIsSentAtOnceSkinUnlockWaitsForTheNextSend) {
    auto* tutorial = Add<Tutorial>();
    // The default step name is sent as it stands, as the parameter check further down shows.
    EXPECT_EQ(tutorial->stepName, "01_StepName");
    tutorial->DoAction();
    auto* skin = Add<SkinUnlock>();
    skin->skinType = SkinType::weapon;
    skin->skinName = "Laser";
    skin->skinRarity = SkinRarity::epic;
    skin->skinUnlockType = SkinUnlockType::specific_currency;
    skin->DoAction();

    // Read after both actions have run. Only the tutorial has left; the skin event is still
    // queued, because its action reports without asking for a send.
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "tutorial");
    EXPECT_EQ(ToVector(sent[0].params), (Params{{"step_name", std::string("01_StepName")}}));
    const auto waiting = Outbox();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].name, "skin_unlock");
    // The skin name keeps its capital, unlike a level name, which is put in lower case.
    EXPECT_EQ(ToVector(waiting[0].params),
              (Params{{"skin_type", std::string("weapon")},
                      {"skin_name", std::string("Laser")},
                      {"skin_rarity", std::string("epic")},
                      {"unlock_type", std::string("specific_currency")}}));
    tutorial->DoAction();  // the next send takes it along, in order
    // A send empties the whole queue, oldest first, so the sequence is tutorial, skin_unlock,
    // tutorial. Skin events depend on some later action to trigger that send.
    const auto after = Sent();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1].name, "skin_unlock");
    EXPECT_TRUE(Outbox().empty());
}

// Covers both ad actions in one queue. They report the same four parameters in a different order:
// the video action puts the placement before the result, the banner action after it.
TEST_F(AnalyticsEventsTest, VideoAndBannerAdsReportTheirParametersAndLogTheirLine) {
    auto* video = Add<VideoAdsAttribute>("Video");
    video->adType = AdType::rewarded;
    video->adPlacement = AdPlacement::get_health;
    // The flag sits on the attribute component and not on the action. The banner's attribute
    // leaves it off, so only the video line is expected in the log.
    video->debugLog = true;
    auto* videoAds = Add<VideoAds>();
    videoAds->adsData = Ref<VideoAdsAttribute>(video);
    videoAds->eventName = VideoAdsEventNames::video_ads_watch;
    videoAds->adResult = AdResult::watched;
    videoAds->DoAction();

    auto* bannerData = Add<BannerAdsAttribute>("Banner");
    bannerData->bannerPlacement = BannerPlacement::bottom;
    bannerData->adType = AdType::banner;
    auto* bannerAds = Add<BannerAds>();
    bannerAds->adsData = Ref<BannerAdsAttribute>(bannerData);
    bannerAds->adResult = AdResult::clicked;
    bannerAds->DoAction();

    EXPECT_THAT(log.Messages(),
                ElementsAre("ZenthaAnalytics Event:video_ads_watch Result:watched"));
    const auto events = Outbox();  // neither sends at once
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "video_ads_watch");
    EXPECT_EQ(ToVector(events[0].params), (Params{{"ad_type", std::string("rewarded")},
                                                  {"placement", std::string("get_health")},
                                                  {"result", std::string("watched")},
                                                  {"connection", true}}));
    // The banner action's event name was never set, so this is its default.
    EXPECT_EQ(events[1].name, "video_ads_watch");
    EXPECT_EQ(ToVector(events[1].params), (Params{{"ad_type", std::string("banner")},
                                                  {"result", std::string("clicked")},
                                                  {"placement", std::string("bottom")},
                                                  {"connection", true}}));
}

// Switching the reporting off stops only the hand-over to the analytics SDK. The shared parameter
// map is still filled and the debug line is still written, so code that reads the map afterwards
// sees the current event.
TEST_F(AnalyticsEventsTest, AdEventsNotReportedStillRebuildTheMapAndLog) {
    sdk::SdkSettings::Set(sdk::SdkSettings::kNetwork, "offline");
    auto* video = Add<VideoAdsAttribute>("Video");
    video->debugLog = true;
    auto* videoAds = Add<VideoAds>();
    videoAds->adsData = Ref<VideoAdsAttribute>(video);
    videoAds->SetReportEventToTelemetryEnabled(false);
    EXPECT_FALSE(videoAds->ReportEventToTelemetryEnabled());
    // The map is static and shared by the actions. This leftover entry must be gone afterwards,
    // which proves that the map is cleared first and not just added to.
    TelemetrySystem::eventParameters.Add("stale", 1);
    videoAds->DoAction();
    EXPECT_TRUE(Reported().empty());
    EXPECT_EQ(TelemetrySystem::eventParameters.Names(),
              (std::vector<std::string>{"ad_type", "placement", "result", "connection"}));
    // The connection value follows the network setting at the time of the action, here offline.
    EXPECT_EQ(*TelemetrySystem::eventParameters.Find("connection"), AnalyticsValue(false));
    // Neither the event name nor the result was set, so the line shows the defaults of both.
    EXPECT_THAT(log.Messages(),
                ElementsAre("ZenthaAnalytics Event:video_ads_available Result:success"));
}

// Adds a new system for each network state. The state is read while the component starts, so the
// setting has to be in place before Add, and the log is cleared to keep each case to its own two
// lines.
TEST_F(AnalyticsEventsTest, TelemetryInitLogsTheNetworkAndTakesTheCurrentReporter) {
    struct Case {
        const char* network;
        const char* line;
    };
    for (const Case c :
         {Case{"online", "Internet Status: True"}, Case{"offline", "Internet Status: False"}}) {
        SCOPED_TRACE(c.network);
        log.Clear();
        sdk::SdkSettings::Set(sdk::SdkSettings::kNetwork, c.network);
        Add<TelemetrySystem>("Telemetry");
        EXPECT_THAT(log.Messages(), ElementsAre("Telemetry init", c.line));
        // Starting up also stores the SDK's current instance as the reporter, and a later system
        // takes it again.
        EXPECT_EQ(TelemetrySystem::Reporter(), sdk::AnalyticsSdk::Instance());
    }
}

TEST_F(AnalyticsEventsTest, EventsBeforeAnyTelemetrySystemGoThroughTheSdkReporter) {
    // The precondition of the test: with a reporter left over from elsewhere, the fallback would
    // not be exercised.
    ASSERT_FALSE(TelemetrySystem::HasReporter());
    Add<Tutorial>()->DoAction();
    const auto events = Sent();
    ASSERT_EQ(events.size(), 1u);
    // The matching session id shows that the event went through the SDK's own instance and not
    // through a separate reporter with its own session.
    EXPECT_EQ(events[0].session, sdk::AnalyticsSdk::Instance()->SessionId());
}

// Tutorial asks for a send each time, yet offline its events stay queued and none is lost. The
// test does not rely on the network change to send anything; a third action does that and takes
// the two waiting events along, which makes three.
TEST_F(AnalyticsEventsTest, OfflineEventsWaitInTheOutboxUntilTheNetworkIsBack) {
    sdk::SdkSettings::Set(sdk::SdkSettings::kNetwork, "offline");
    auto* tutorial = Add<Tutorial>();
    tutorial->DoAction();
    tutorial->DoAction();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Outbox().size(), 2u);
    sdk::SdkSettings::Set(sdk::SdkSettings::kNetwork, "online");
    tutorial->DoAction();
    EXPECT_EQ(Sent().size(), 3u);
    EXPECT_TRUE(Outbox().empty());
}

// Absent or 0 asks again; 1 does not; SetUserConsent also tells the ad SDK.
TEST_F(AnalyticsEventsTest, ConsentRoundTrip) {
    auto* get = Add<GetGDPRState>();
    std::vector<std::string> seen;
    get->onApplies.AddListener([&] { seen.push_back("applies"); });
    get->onDoesNotApplies.AddListener([&] { seen.push_back("does not apply"); });
    auto* set = Add<SetUserConsent>();
    // Consent is off unless it is set, so running the action untouched records a refusal.
    EXPECT_FALSE(set->state);

    // Nothing is stored yet, so this first call must ask.
    get->DoAction();
    // A yes is written as 1 and passed to the ad SDK in the same call, so the stored state and the
    // SDK cannot disagree afterwards.
    set->state = true;
    set->DoAction();
    EXPECT_EQ(PreferenceStore::Default().GetInt("gdpr_current_state"), 1);
    EXPECT_TRUE(sdk::AdSdk::Get().HasUserConsent());
    get->DoAction();
    // Withdrawing consent writes 0 and tells the ad SDK as well, and the next query asks again.
    set->state = false;
    set->DoAction();
    EXPECT_EQ(PreferenceStore::Default().GetInt("gdpr_current_state"), 0);
    EXPECT_FALSE(sdk::AdSdk::Get().HasUserConsent());
    get->DoAction();
    PreferenceStore::Default().SetInt("gdpr_current_state", 2);  // anything but 1 asks again
    get->DoAction();
    // Four queries in order: nothing stored, 1, 0 and 2. Only the second one is spared the
    // question.
    EXPECT_THAT(seen, ElementsAre("applies", "does not apply", "applies", "applies"));
}

// Goes through the three outcomes in turn: no address at all, the address from the settings, and
// an address on the action itself that is refused.
TEST_F(AnalyticsEventsTest, OpenUrlUsesThePrivacySettingAndRefusesOtherSchemes) {
    // In headless mode the action logs the address it would open, which keeps the test from
    // starting a browser and gives it something to check.
    setenv("CASUALKIT_HEADLESS", "1", 1);
    auto* open = Add<OpenURL>();
    open->DoAction();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "OpenURL: no address: set url, or the setting privacy_policy_url"));
    log.Clear();
    // The action's own url is still empty, so the setting is used in its place.
    sdk::SdkSettings::Set(sdk::SdkSettings::kPrivacyPolicyUrl, "https://example.org/privacy");
    open->DoAction();
    EXPECT_THAT(log.Messages(),
                ElementsAre("OpenURL: no desktop; would open https://example.org/privacy"));
    log.Clear();
    // The action's url takes precedence: the setting still holds a usable https address, but it is
    // not used as a fallback when the scheme is refused.
    open->url = "file:///etc/passwd";
    open->DoAction();
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ElementsAre("OpenURL: refused \"file:///etc/passwd\": only http, https and mailto "
                            "addresses are opened"));
}

}  // namespace
}  // namespace ck::monetization::test
