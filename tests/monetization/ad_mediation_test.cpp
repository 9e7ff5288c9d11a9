// AdMediationSystem and the show actions on the simulated SDK, on the manual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/sdk/ad_sdk.hpp"
#include "monetization/ads/ad_mediation_system.hpp"
#include "monetization/ads/show_actions.hpp"
#include "monetization/analytics/level_counter_service.hpp"
#include "tests/monetization/monetization_fixture.hpp"

namespace ck::monetization::test {
namespace {

using namespace ads;
using sdk::AdFormat;
using sdk::AdSdk;
using ::testing::ElementsAre;

// Fixture for tests that drive the ad system against the simulated SDK. It configures a key and
// four unit ids but none for rewarded interstitials, so a test that wants that format, or wants
// one left out, must change the settings before it calls MakeSystem. Time moves only when a test
// runs frames, so a notice has to be waited for with Frames or Settle before it is checked.
class AdMediationTest : public MonetizationTest {
  protected:
    void SetUp() override {
        MonetizationTest::SetUp();
        // The system's events and the pacing offsets are static and outlive the scene, so each
        // test has to start by clearing them.
        AdMediationSystem::ResetStatics();
        CanShowInterstitialCondition::ResetOffsets();
        sdk::SdkSettings::Set(sdk::SdkSettings::kAdSdkKey, "key-123");
        sdk::SdkSettings::Set(sdk::SdkSettings::kAdUnitInterstitial, "unit-i");
        sdk::SdkSettings::Set(sdk::SdkSettings::kAdUnitRewarded, "unit-r");
        sdk::SdkSettings::Set(sdk::SdkSettings::kAdUnitBanner, "unit-b");
        sdk::SdkSettings::Set(sdk::SdkSettings::kAdUnitMRec, "unit-m");
        // A load takes half a second, so listeners attached right after MakeSystem are in place
        // before the first result. The default one-second Settle outlasts it.
        Sdk().Simulation().loadLatency = 0.5f;
    }
    void TearDown() override {
        // Tests hang lambdas on the static events that capture their own locals by reference.
        // Those locals are gone by now, so the listeners must go as well.
        AdMediationSystem::ResetStatics();
        MonetizationTest::TearDown();
    }
    static AdSdk& Sdk() { return AdSdk::Get(); }

    // Builds the entity inactive so that adding the component does not wake it before its fields
    // are set. Activating it runs Init inside this call, which is why callers can check the first
    // log line straight away, and why SDK settings changed later come too late for its set-up.
    AdMediationSystem* MakeSystem(bool debugLog = false) {
        Entity* e = scene().CreateEntity("Ads");
        e->SetActive(false);
        auto* system = e->AddComponent<AdMediationSystem>();
        system->reportInDebugLog = debugLog;
        e->SetActive(true);  // Awake: Init with the values in place
        return system;
    }
    // Runs until the system's formats are loaded (or failed).
    void Settle(float seconds = 1.0f) { Frames(static_cast<int>(seconds / 0.05f), 0.05f); }

    // Records a label each time the event is raised, whatever arguments it carries. The label is
    // captured by value because the caller's string may be a temporary. Several events noted in
    // one test share the trace, so their relative order can be compared.
    template <class... A>
    void Note(Event<A...>& event, std::string label) {
        event.AddListener([this, label](const A&...) { trace.push_back(label); });
    }
    // Labels in order of arrival. ElementsAre matches the whole list, so an unexpected extra event
    // fails a test just as a missing one does.
    std::vector<std::string> trace;
};

TEST_F(AdMediationTest, StartUpSetsUpTheUsedFormatsInOrderAndPreloads) {
    AdMediationSystem* system = MakeSystem(true);
    bool initialized = false;
    // Attaching after MakeSystem is early enough here, because the first system finishes
    // initialising in a later frame, not inside Init.
    system->onInitialized.AddListener([&] { initialized = true; });
    EXPECT_THAT(log.Messages(), ElementsAre("AdMediationSystem Configured"));
    EXPECT_EQ(AdMediationSystem::Current(), system);
    Settle();
    EXPECT_TRUE(initialized);
    // The set-up lines all precede the initialised line, and the load results follow once the
    // latency has passed. The MRec is set up too but adds no line to this list.
    EXPECT_THAT(log.Messages(),
                ElementsAre("AdMediationSystem Configured", "Initialize Interstitial Ads",
                            "Initialize Rewarded Ads", "Initialize Banner Ads",
                            "AdMediation SDK Initialized", "Interstitial loaded",
                            "Rewarded ad loaded", "Banner Loaded"));
    EXPECT_TRUE(Sdk().IsReady(AdFormat::Interstitial, "unit-i"));
    EXPECT_TRUE(Sdk().IsReady(AdFormat::Rewarded, "unit-r"));
    EXPECT_TRUE(Sdk().IsBannerVisible("unit-b"));
    EXPECT_FALSE(Sdk().IsMRecVisible("unit-m")) << "hidden until toggled";
    EXPECT_EQ(Sdk().LoadRequests(AdFormat::RewardedInterstitial), 0) << "no unit id, not used";
    for (const auto& line : log.Messages())
        EXPECT_TRUE(line.find("unit-") == std::string::npos &&
                    line.find("key-") == std::string::npos)
            << "keys and unit ids are never logged: " << line;
    // Two toggles prove that the call flips the state both ways and does not merely show the ad.
    system->ToggleMRecVisibility();
    EXPECT_TRUE(Sdk().IsMRecVisible("unit-m"));
    system->ToggleMRecVisibility();
    EXPECT_FALSE(Sdk().IsMRecVisible("unit-m"));
}

TEST_F(AdMediationTest, AFormatWithAnEmptyUnitIdIsNotSetUpButInitialisationCompletes) {
    sdk::SdkSettings::Set(sdk::SdkSettings::kAdUnitInterstitial, "");
    AdMediationSystem* system = MakeSystem(true);
    // The format's flag is still on, so it is the empty unit id alone that keeps it from being set
    // up.
    EXPECT_TRUE(system->interstitial);
    bool initialized = false;
    system->onInitialized.AddListener([&] { initialized = true; });
    Settle();
    EXPECT_TRUE(initialized);
    EXPECT_EQ(Sdk().LoadRequests(AdFormat::Interstitial), 0);
    EXPECT_FALSE(log.Contains("Initialize Interstitial Ads"));
    // Zero load requests would not prove that the handlers are missing. A load made directly on
    // the SDK does complete, and the static event staying silent shows that nothing was attached
    // for this format.
    int loaded = 0;
    AdMediationSystem::onInterstitialLoaded.AddListener([&] { ++loaded; });
    Sdk().Load(AdFormat::Interstitial, "other-unit");  // nobody listens to the SDK for it
    Settle();
    EXPECT_EQ(loaded, 0);
}

TEST_F(AdMediationTest, ASecondSystemRaisesOnInitializedAtOnceAndSetsUpNothing) {
    MakeSystem();
    Settle();
    // Taken after the first system has settled, so that any further request would have to come
    // from the second one.
    const int loads = Sdk().LoadRequests(AdFormat::Interstitial);
    bool initialized = false;
    Entity* e = scene().CreateEntity("Ads 2");
    // MakeSystem is not used here because the listener has to be attached before activation: a
    // later system raises onInitialized inside Init, and a listener added afterwards would miss
    // it.
    e->SetActive(false);
    auto* second = e->AddComponent<AdMediationSystem>();
    second->onInitialized.AddListener([&] { initialized = true; });
    e->SetActive(true);
    EXPECT_TRUE(initialized) << "within Init";
    EXPECT_EQ(AdMediationSystem::Current(), second);
    Settle();
    EXPECT_EQ(Sdk().LoadRequests(AdFormat::Interstitial), loads);
}

// Makes every load fail and measures the gaps between failures. Eight failures give seven gaps: 2,
// 4, 8, 16 and 32 s, then 2 to the 6th is 64, and 2 to the 7th would be 128 but is held at 64.
// Together that is 190 s of simulated time.
TEST_F(AdMediationTest, FailedLoadsRetryAfterTwoToTheAttemptSecondsCappedAtSixtyFour) {
    Sdk().Simulation().fillRate = 0.0f;
    // Without latency a gap between two failures is the retry delay alone, give or take a few
    // frames.
    Sdk().Simulation().loadLatency = 0.0f;
    sdk::SdkSettings::Set(sdk::SdkSettings::kAdUnitRewarded, "");
    sdk::SdkSettings::Set(sdk::SdkSettings::kAdUnitBanner, "");
    AdMediationSystem* system = MakeSystem(true);
    std::vector<double> failures;
    AdMediationSystem::onInterstitialFailed.AddListener(
        [&] { failures.push_back(Time::TimeSinceStart()); });
    const float dt = 0.05f;
    // The time limit ends the loop if the retries stop, so that the assertion below reports it.
    // The expected 190 s fit well inside 400.
    while (failures.size() < 8 && Time::TimeSinceStart() < 400.0)
        Frames(1, dt);
    ASSERT_EQ(failures.size(), 8u);
    // The attempt counter goes on counting past the cap; only the delay is limited.
    EXPECT_EQ(system->InterstitialRetryAttempt(), 8);
    const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 2.5 * dt)
            << "after failure " << i + 1;
    EXPECT_TRUE(log.Contains("Interstitial failed to load with error code: 204"));

    // A success restarts the sequence at 2.
    Sdk().Simulation().fillRate = 1.0f;
    // The retry pending after the eighth failure waits 64 s, so 65 s are enough for it to fire and
    // succeed.
    Frames(static_cast<int>(65 / dt), dt);
    EXPECT_EQ(system->InterstitialRetryAttempt(), 0);
    ASSERT_TRUE(Sdk().IsReady(AdFormat::Interstitial, "unit-i"));
    // Just one load is made to fail. The retry after it succeeds, and the time between the two is
    // the delay under test.
    Sdk().Simulation().failNextLoads = 1;
    Sdk().Show(AdFormat::Interstitial, "unit-i");  // its displayed notice reloads, and fails
    // Drops the eight old entries so that the next failure is at index 0.
    failures.clear();
    while (failures.empty())
        Frames(1, dt);
    EXPECT_EQ(system->InterstitialRetryAttempt(), 1);
    const double failedAt = failures[0];
    bool loaded = false;
    AdMediationSystem::onInterstitialLoaded.AddListener([&] { loaded = true; });
    while (!loaded && Time::TimeSinceStart() < failedAt + 10)
        Frames(1, dt);
    // The gap is 2 s again and not 64, so the success really did reset the sequence.
    EXPECT_NEAR(Time::TimeSinceStart() - failedAt, 2.0, 2.5 * dt);
}

TEST_F(AdMediationTest, RetriesGoOnAfterTheFirstSystemsSceneIsGone) {
    Sdk().Simulation().fillRate = 0.0f;
    AdMediationSystem* first = MakeSystem();
    int failures = 0;
    Settle(0.7f);
    DestroyImmediate(&first->GetEntity());
    MakeSystem();  // the next scene's system: it sets up nothing
    AdMediationSystem::onInterstitialFailed.AddListener([&] { ++failures; });
    Frames(static_cast<int>(8 / 0.05f), 0.05f);
    EXPECT_GE(failures, 2) << "the first system's handlers keep retrying";
}

// One question put to the condition. The time is absolute, not a delay after the previous step, so
// the steps of a case must be in rising order.
struct PacingStep {
    int counter;
    double time;  // game seconds
    bool expected;
};

// A sequence run on one condition, where each yes changes what later steps are measured against.
// The label becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
struct PacingCase {
    const char* label;
    int everyLevels;
    float everySeconds;
    std::vector<PacingStep> steps;
};

// Takes its set-up from AdMediationTest, which resets the static offsets; without that a case
// would inherit the last yes of the one before.
class PacingTest : public AdMediationTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(PacingTest, DecidesByLevelsSinceTheLastYesOrTimeSinceIt) {
    const PacingCase& c = GetParam();
    auto* condition = Make("Pacing")->AddComponent<CanShowInterstitialCondition>();
    condition->showEveryLevels = c.everyLevels;
    condition->showEverySeconds = c.everySeconds;
    std::vector<bool> answers;
    condition->onInterstitialCanShown.AddListener([&] { answers.push_back(true); });
    condition->onInterstitialCantShown.AddListener([&] { answers.push_back(false); });
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const PacingStep& step = c.steps[i];
        SCOPED_TRACE(::testing::Message() << "step " << i << ": counter " << step.counter << " at "
                                          << step.time << " s");
        // The small tolerance avoids one extra frame through rounding. A step of 0.25 is exact in
        // binary, so hundreds of them add no drift.
        while (Time::TimeSinceStart() + 1e-6 < step.time)
            Frames(1, 0.25f);
        analytics::LevelCounterService::Set(step.counter);
        condition->DoAction();
        // Each action must raise exactly one of the two events, at once and without a frame in
        // between.
        ASSERT_EQ(answers.size(), i + 1);
        EXPECT_EQ(answers.back(), step.expected);
        // A yes moves both offsets to the present, whichever of the two rules allowed it.
        if (step.expected) {
            EXPECT_EQ(CanShowInterstitialCondition::levelOffset, step.counter);
            EXPECT_NEAR(CanShowInterstitialCondition::timeOffset, Time::TimeSinceStart(), 1e-3);
        }
    }
}

// With 3 levels and 180 s, a yes at counter 3 refuses 4 and 5 and allows 6. After a yes at 10 s,
// counter 5 is allowed at 190 s although only two levels have passed, since 180 s is enough. The
// time rule still needs a new level: counter 3 again at 300 s is refused, and 4 at 301 s is
// allowed. Zero or negative levels switch the level rule off, so counter 3 at 10 s gets a no.
INSTANTIATE_TEST_SUITE_P(
    Cases, PacingTest,
    ::testing::Values(
        PacingCase{"EveryThirdLevel",
                   3,
                   180,
                   {{3, 10, true}, {4, 20, false}, {5, 30, false}, {6, 40, true}}},
        PacingCase{"TimeRuleAfterAYes",
                   3,
                   180,
                   {{3, 10, true}, {4, 100, false}, {5, 190, true}, {6, 200, false}}},
        PacingCase{"TimeRuleFromTheGameStart", 3, 180, {{1, 179, false}, {1, 181, true}}},
        PacingCase{"NoLevelSinceTheLastYesFailsEvenLate",
                   3,
                   180,
                   {{3, 10, true}, {3, 300, false}, {4, 301, true}}},
        PacingCase{"NoLevelAtAllFails", 3, 180, {{0, 500, false}}},
        PacingCase{"EveryLevel", 1, 180, {{1, 1, true}, {2, 2, true}, {2, 3, false}}},
        PacingCase{"ZeroLevelsOnlyTheTimeRule",
                   0,
                   180,
                   {{3, 10, false}, {6, 20, false}, {7, 181, true}, {8, 190, false}}},
        PacingCase{"NegativeLevelsOnlyTheTimeRule", -2, 60, {{2, 10, false}, {4, 61, true}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AdMediationTest, BindBannerEventsTwiceRaisesOncePerLoad) {
    MakeSystem();  // its start-up clears the static events: bind after it
    auto* bind = Make("Banner")->AddComponent<BindBannerEvents>();
    int loaded = 0;
    bind->bannerLoaded.AddListener([&] { ++loaded; });
    bind->DoAction();
    // A second binding that simply added listeners again would make both counts below 2.
    bind->DoAction();
    Settle();
    EXPECT_EQ(loaded, 1);
    int clicked = 0;
    bind->bannerClicked.AddListener([&] { ++clicked; });
    Sdk().ClickBanner("unit-b");
    Settle(0.1f);
    EXPECT_EQ(clicked, 1);
}

TEST_F(AdMediationTest, OneRewardedShowWatchedToTheEnd) {
    MakeSystem();
    Settle();
    auto* show = Make("Show")->AddComponent<ShowRewarded>();
    // The action's own events and the system's static ones go into one trace, which shows which
    // side hears each notice first. They are attached after MakeSystem because its start-up clears
    // the static events.
    for (auto [event, label] : std::vector<std::pair<framework::WiredEvent<>*, std::string>>{
             {&show->rewardedAvailable, "available"},
             {&show->rewardedNotReady, "not ready"},
             {&show->rewardedDisplayed, "displayed"},
             {&show->rewardedFailedToDisplay, "failed to display"},
             {&show->rewardedClicked, "clicked"},
             {&show->rewardedDismissed, "dismissed"},
             {&show->rewardedReceiveReward, "reward"},
             {&show->rewardedHidden, "hidden"},
             {&AdMediationSystem::onRewardedAdDisplayed, "static displayed"},
             {&AdMediationSystem::onRewardedAdClicked, "static clicked"},
             {&AdMediationSystem::onRewardedAdReceivedReward, "static reward"},
             {&AdMediationSystem::onRewardedAdDismissed, "static dismissed"},
             {&AdMediationSystem::onRewardedAdHidden, "static hidden"}})
        Note(*event, label);
    show->DoAction();
    EXPECT_THAT(trace, ElementsAre("available")) << "nothing arrives inside the call";
    // One frame delivers the displayed notice, so the click lands on an ad that is already on
    // screen.
    Frames(1, 0.05f);
    Sdk().ClickShownAd();
    Frames(static_cast<int>(6 / 0.05f), 0.05f);  // the countdown ends, the ad closes itself
    EXPECT_FALSE(Sdk().IsShowingAd());
    // The static event comes before the action's own one each time. The action stops listening
    // once it has the reward, so dismissed and hidden appear only in their static form.
    EXPECT_THAT(trace, ElementsAre("available", "static displayed", "displayed", "static clicked",
                                   "clicked", "static reward", "reward", "static dismissed",
                                   "static hidden"));
    EXPECT_FALSE(show->IsBound());
    Settle();
    EXPECT_TRUE(Sdk().IsReady(AdFormat::Rewarded, "unit-r")) << "reloaded after it was hidden";
}

TEST_F(AdMediationTest, ARewardedAdClosedEarlyGivesNoReward) {
    MakeSystem();
    Settle();
    auto* show = Make("Show")->AddComponent<ShowRewarded>();
    Note(show->rewardedAvailable, "available");
    Note(show->rewardedDisplayed, "displayed");
    Note(show->rewardedDismissed, "dismissed");
    Note(show->rewardedReceiveReward, "reward");
    Note(show->rewardedHidden, "hidden");
    show->DoAction();
    // One second in, the countdown is still running, so closing now forfeits the reward. The
    // action lets go at the dismissal, which is why its hidden event is missing from the trace.
    Frames(20, 0.05f);
    Sdk().CloseShownAd();
    Frames(20, 0.05f);
    EXPECT_THAT(trace, ElementsAre("available", "displayed", "dismissed"));
}

// The interstitial reloads as soon as it is displayed, so it can be ready again while the
// first one is still on screen: a second request then must not listen twice.
TEST_F(AdMediationTest, ASecondShowRequestWhileBoundDoesNotBindTwice) {
    MakeSystem();
    Settle();
    auto* inter = Make("Inter")->AddComponent<ShowInterstitial>();
    int failed = 0;
    inter->interstitialFailedToDisplay.AddListener([&] { ++failed; });
    inter->DoAction();
    // Long enough for the reload to finish while the first ad is still on screen, as the two
    // assertions below confirm.
    Settle();
    ASSERT_TRUE(Sdk().IsShowingAd());
    ASSERT_TRUE(Sdk().IsReady(AdFormat::Interstitial, "unit-i"));
    // The ad counts as ready, so the request reaches the SDK, which cannot show a second one and
    // answers with a failure. Two bindings would count it twice.
    inter->DoAction();
    Frames(2, 0.05f);
    EXPECT_EQ(failed, 1) << "one failed-to-display notice, heard once";
    EXPECT_FALSE(inter->IsBound());

    // Lets the first interstitial run out so that the rewarded ad can be shown.
    Frames(static_cast<int>(6 / 0.05f), 0.05f);
    auto* rewarded = Make("Rewarded")->AddComponent<ShowRewarded>();
    int rewards = 0;
    int rewardedFailed = 0;
    rewarded->rewardedReceiveReward.AddListener([&] { ++rewards; });
    rewarded->rewardedFailedToDisplay.AddListener([&] { ++rewardedFailed; });
    rewarded->DoAction();
    // A rewarded ad is reloaded only after it is hidden, unlike the interstitial, so the overlap
    // has to be forced by loading by hand.
    Sdk().Load(AdFormat::Rewarded, "unit-r");  // ready again while the first is on screen
    Settle();
    rewarded->DoAction();
    Frames(static_cast<int>(8 / 0.05f), 0.05f);
    // The failure notice also ends the action's binding. The first ad plays on to its end, but its
    // reward is no longer heard, hence zero and not one.
    EXPECT_EQ(rewardedFailed, 1);
    EXPECT_EQ(rewards, 0) << "never two rewards for one ad";
}

TEST_F(AdMediationTest, ShowActionsWithoutASystemRaiseNotReadyAndLogOneError) {
    auto* inter = Make("Inter")->AddComponent<ShowInterstitial>();
    auto* rewarded = Make("Rewarded")->AddComponent<ShowRewarded>();
    Note(inter->interstitialNotReady, "interstitial not ready");
    Note(rewarded->rewardedNotReady, "rewarded not ready");
    inter->DoAction();
    rewarded->DoAction();
    // No frame has run, so the not-ready events are raised inside DoAction itself.
    EXPECT_THAT(trace, ElementsAre("interstitial not ready", "rewarded not ready"));
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ElementsAre("ShowInterstitial: no AdMediationSystem has been initialised",
                            "ShowRewarded: no AdMediationSystem has been initialised"));
}

TEST_F(AdMediationTest, AnAdThatIsNotReadyIsNotAskedFor) {
    // No load succeeds, so the system exists and is initialised but has nothing to show. This is a
    // different path from having no system, and it must not leave the action bound.
    Sdk().Simulation().fillRate = 0.0f;
    MakeSystem();
    Settle();
    auto* inter = Make("Inter")->AddComponent<ShowInterstitial>();
    Note(inter->interstitialNotReady, "not ready");
    Note(inter->interstitialAvailable, "available");
    inter->DoAction();
    Frames(2, 0.05f);
    EXPECT_THAT(trace, ElementsAre("not ready"));
    EXPECT_FALSE(Sdk().IsShowingAd());
    EXPECT_FALSE(inter->IsBound());
}

TEST_F(AdMediationTest, TheInterstitialClosesOnlyOnceItsCloseButtonIsThere) {
    // With a player present an ad no longer closes itself when its time is up. The flag is static
    // and has to be put back before the test ends, or later tests would wait for ads that stay
    // open.
    AdSdk::SetPlayerPresent(true);
    MakeSystem();
    Settle();
    auto* inter = Make("Inter")->AddComponent<ShowInterstitial>();
    Note(inter->interstitialDisplayed, "displayed");
    Note(inter->interstitialHidden, "hidden");
    inter->DoAction();
    Frames(10, 0.05f);
    Sdk().CloseShownAd();  // 0.5 s in: no close button yet
    EXPECT_TRUE(Sdk().IsShowingAd());
    Frames(static_cast<int>(10 / 0.05f), 0.05f);
    EXPECT_TRUE(Sdk().IsShowingAd()) << "with a player present it waits to be closed";
    Sdk().CloseShownAd();
    Frames(2, 0.05f);
    AdSdk::SetPlayerPresent(false);
    EXPECT_FALSE(Sdk().IsShowingAd());
    EXPECT_THAT(trace, ElementsAre("displayed", "hidden"));
}

TEST_F(AdMediationTest, RewardedInterstitialLogsAlwaysAndShowsOnlyWhenReady) {
    // The fixture leaves this id empty, so it must be set before the system starts.
    sdk::SdkSettings::Set(sdk::SdkSettings::kAdUnitRewardedInterstitial, "unit-ri");
    AdMediationSystem* system = MakeSystem(false);
    Settle();
    // Debug logging is off, so the other formats load silently and only this one writes its line.
    EXPECT_THAT(log.Messages(), ElementsAre("Rewarded interstitial ad loaded"));
    system->ShowRewardedInterstitialAd();
    Frames(static_cast<int>(7 / 0.05f), 0.05f);
    EXPECT_THAT(
        log.Messages(),
        ElementsAre("Rewarded interstitial ad loaded", "Rewarded interstitial ad displayed",
                    "Rewarded interstitial ad received reward",
                    "Rewarded interstitial ad dismissed", "Rewarded interstitial ad loaded"));
    log.Clear();
    // Affects only loads from now on; the ad that is already loaded can still be shown.
    Sdk().Simulation().fillRate = 0.0f;
    system->ShowRewardedInterstitialAd();  // ready again: shown; the reload after it fails
    // The length matters: the reload fails after the ad ends, and its first retry would fail about
    // 2.5 s later. A much longer run would reach a second attempt and break the count below.
    Frames(static_cast<int>(7 / 0.05f), 0.05f);
    EXPECT_TRUE(log.Contains("Rewarded interstitial ad failed to load with error code: 204"));
    EXPECT_EQ(system->RewardedInterstitialRetryAttempt(), 1);
    log.Clear();
    system->ShowRewardedInterstitialAd();  // not ready: nothing at all
    Frames(2, 0.05f);
    EXPECT_FALSE(Sdk().IsShowingAd());
}

}  // namespace
}  // namespace ck::monetization::test
