// Scene test: the monetization demo, loaded from assets/ and played headless: consent, three
// levels with their pacing decisions, a rewarded ad watched and one closed early, and a load
// failure backing off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/sdk/ad_sdk.hpp"
#include "engine/ui/button.hpp"
#include "monetization/ads/ad_mediation_system.hpp"
#include "monetization/ads/show_actions.hpp"
#include "monetization/analytics/gdpr_service.hpp"
#include "monetization/analytics/level_counter_service.hpp"
#include "monetization/demo/monetization_demo.hpp"
#include "tests/monetization/monetization_fixture.hpp"

namespace ck::monetization::test {
namespace {

using sdk::AdFormat;
using sdk::AdSdk;

// Plays the demo scene through its own buttons and checks the outcome in three places: the demo
// component, the ad SDK and the events in the analytics logs. SetUp loads the scene, Press and
// Seconds drive it, and Names reads back what was reported. Frames run only inside Seconds, so
// each wait must cover the load, ad or retry it stands for. Later steps build on earlier ones:
// coins, loaded ads and logged errors carry through a test.
constexpr float kDt = 1.0f / 30.0f;

class MonetizationDemoSceneTest : public MonetizationTest {
  protected:
    // The base SetUp clears all settings, so it runs first; the ad unit ids come after it, yet
    // before the scene is loaded. A failed assertion here keeps the test body from running.
    void SetUp() override {
        MonetizationTest::SetUp();
        ads::AdMediationSystem::ResetStatics();
        ads::CanShowInterstitialCondition::ResetOffsets();
        for (auto [name, value] : {std::pair{sdk::SdkSettings::kAdUnitInterstitial, "demo-i"},
                                   std::pair{sdk::SdkSettings::kAdUnitRewarded, "demo-r"},
                                   std::pair{sdk::SdkSettings::kAdUnitBanner, "demo-b"},
                                   std::pair{sdk::SdkSettings::kAdUnitMRec, "demo-m"},
                                   std::pair{sdk::SdkSettings::kAdSdkKey, "demo-key"}})
            sdk::SdkSettings::Set(name, value);
        AssetRoot::ClearOverride();
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        ASSERT_TRUE(engine.LoadSceneNow("monetization/monetization_demo"))
            << ::testing::PrintToString(log.Messages());
    }
    void TearDown() override {
        ads::AdMediationSystem::ResetStatics();
        MonetizationTest::TearDown();
    }
    // Needs an entity at path that carries a Button. An inactive one fails instead of being
    // pressed, so a button hidden along with its parent cannot be used by accident. The assertions
    // leave only this helper; the calling test goes on.
    void Press(const char* path) {
        Entity* e = engine.Find(path);
        ASSERT_NE(e, nullptr) << path;
        ASSERT_TRUE(e->ActiveInHierarchy()) << path << " is not on screen";
        e->GetComponent<Button>()->Press();
    }
    // Rounds to the nearest whole frame: 0.2 s runs 6 frames and 8.4 s runs 252. Without the added
    // half, a quotient just under a whole number would lose a frame.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f), kDt); }
    // Looked up on each call, so it follows a scene reload.
    demo::MonetizationDemo& Demo() { return *engine.FindObjectOfType<demo::MonetizationDemo>(); }
    // Gives name:result, such as video_ads_watch:watched, or the bare name if the event has no
    // result. The logs are read again on each call.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : Reported())
            names.push_back(e.name + (e.params.Find("result")
                                          ? ":" + sdk::ToString(*e.params.Find("result"))
                                          : ""));
        return names;
    }
    std::vector<std::string> trace;
};

TEST_F(MonetizationDemoSceneTest, APlayerConsentsPlaysThreeLevelsAndWatchesAds) {
    Seconds(0.2f);
    ASSERT_TRUE(Demo().consentDialog->ActiveInHierarchy()) << "a first launch asks for consent";
    Press("Canvas/Safe Area/Consent Dialog/Card/Privacy Link");
    // No privacy_policy_url is set, so the link logs this error, the single one that the count at
    // the end of the test allows.
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "OpenURL: no address: set url, or the setting privacy_policy_url"));
    Press("Canvas/Safe Area/Consent Dialog/Card/Accept");
    EXPECT_FALSE(Demo().consentDialog->ActiveInHierarchy());
    EXPECT_TRUE(analytics::GDPRService::GetAppliedState());
    EXPECT_TRUE(AdSdk::Get().HasUserConsent());
    Seconds(1.0f);
    ASSERT_TRUE(AdSdk::Get().IsReady(AdFormat::Interstitial, "demo-i"));
    ASSERT_TRUE(AdSdk::Get().IsReady(AdFormat::Rewarded, "demo-r"));
    EXPECT_TRUE(AdSdk::Get().IsBannerVisible("demo-b"));

    // Three levels: the pacing says no, no, then yes on the third, and the interstitial shows.
    const char* finishes[] = {"Canvas/Safe Area/Finish Win", "Canvas/Safe Area/Finish Lose", "Canvas/Safe Area/Finish Win"};
    // Indexed by level together with finishes: index 2 is level 3, the one finish that must bring
    // up an ad.
    const char* pacing[] = {"no at level 1", "no at level 2", "yes at level 3"};
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level + 1);
        Press("Canvas/Safe Area/Start Level");
        EXPECT_TRUE(Demo().InLevel());
        // These 90 frames are the play time that level_finish reports as 3 s.
        Seconds(3.0f);
        Press(finishes[level]);
        EXPECT_EQ(Demo().LastPacing(), pacing[level]);
        EXPECT_EQ(AdSdk::Get().IsShowingAd(), level == 2);
        Seconds(0.5f);
    }
    EXPECT_EQ(AdSdk::Get().ShownFormat(), AdFormat::Interstitial);
    Seconds(5.0f);
    EXPECT_FALSE(AdSdk::Get().IsShowingAd()) << "headless, the ad closes itself";
    EXPECT_EQ(analytics::LevelCounterService::Get(), 3);
    const auto events = Reported();
    std::vector<std::string> levels;
    for (const auto& e : events)
        if (e.name == "level_start")
            levels.push_back("start " + sdk::ToString(*e.params.Find("level_count")));
        else if (e.name == "level_finish")
            levels.push_back("finish " + sdk::ToString(*e.params.Find("result")) + " " +
                             sdk::ToString(*e.params.Find("time")) + " s");
    EXPECT_THAT(levels, ::testing::ElementsAre("start 1", "finish win 3 s", "start 2",
                                               "finish lose 3 s", "start 3", "finish win 3 s"));

    // A rewarded ad watched to the end gives 50 coins; one closed early gives nothing.
    Seconds(1.0f);
    Press("Canvas/Safe Area/Watch Ad");
    Seconds(6.0f);
    EXPECT_EQ(Demo().coins, 50);
    Seconds(1.0f);
    ASSERT_TRUE(AdSdk::Get().IsReady(AdFormat::Rewarded, "demo-r")) << "reloaded after the show";
    Press("Canvas/Safe Area/Watch Ad");
    Seconds(1.0f);
    Press("AdSdk Overlay/Test Ad/Close");
    Seconds(0.5f);
    EXPECT_FALSE(AdSdk::Get().IsShowingAd());
    EXPECT_EQ(Demo().coins, 50);
    std::vector<std::string> adEvents;
    // Keeps the names that start with video_ads. The exact match below also shows that the level 3
    // interstitial added no such event.
    for (const std::string& name : Names())
        if (name.rfind("video_ads", 0) == 0)
            adEvents.push_back(name);
    EXPECT_THAT(adEvents,
                ::testing::ElementsAre("video_ads_available:success", "video_ads_started:start",
                                       "video_ads_watch:watched", "video_ads_available:success",
                                       "video_ads_started:start", "video_ads_watch:canceled"));

    // The ad network goes down: the rewarded ad's reload fails and backs off 2, 4, 8 s.
    Seconds(1.0f);
    ASSERT_TRUE(AdSdk::Get().IsReady(AdFormat::Rewarded, "demo-r"));
    Press("Canvas/Safe Area/Network");
    EXPECT_TRUE(Demo().NetworkDown());
    std::vector<double> failures;
    ads::AdMediationSystem::onRewardedAdFailed.AddListener(
        [&] { failures.push_back(Time::TimeSinceStart()); });
    Press("Canvas/Safe Area/Watch Ad");
    // Watched (5 s); its reload fails, and again after 2 s, then after 4 s: each failure is
    // its load's latency after the retry.
    Seconds(8.4f);
    const ads::AdMediationSystem& system = *ads::AdMediationSystem::Current();
    // With a load latency of L seconds, the failures come about 5 + L, 7 + 2L and 11 + 3L seconds
    // after the press. At 8.4 s two have happened and at 13 s three, as long as L stays under
    // about 0.66; the next retry is due near 19 + 3L.
    EXPECT_EQ(system.RewardedRetryAttempt(), 2);
    Seconds(4.6f);
    EXPECT_EQ(system.RewardedRetryAttempt(), 3);
    ASSERT_EQ(failures.size(), 3u);
    const double latency = AdSdk::Get().Simulation().loadLatency;
    // Loads and timers are seen to end on a frame, hence the tolerance of three frames, 0.1 s.
    EXPECT_NEAR(failures[1] - failures[0], 2.0 + latency, 3 * kDt);
    EXPECT_NEAR(failures[2] - failures[1], 4.0 + latency, 3 * kDt);
    EXPECT_TRUE(log.Contains("Rewarded ad failed to load with error code: 204"));
    Press("Canvas/Safe Area/Watch Ad");  // nothing to show meanwhile
    EXPECT_EQ(Names().back(), "video_ads_available:not_available");
    Press("Canvas/Safe Area/Network");  // up again: the next retry, 8 s after the last failure, loads
    Seconds(8.5f);
    EXPECT_EQ(system.RewardedRetryAttempt(), 0);
    EXPECT_TRUE(AdSdk::Get().IsReady(AdFormat::Rewarded, "demo-r"));
    // 50 from the first ad and 50 from the one loaded before the network went down; the closed ad
    // and the unavailable one paid nothing.
    EXPECT_EQ(Demo().coins, 100);
    EXPECT_TRUE(log.Messages(LogLevel::Error).size() == 1)
        << ::testing::PrintToString(log.Messages(LogLevel::Error));
}

TEST_F(MonetizationDemoSceneTest, AReturningPlayerIsNotAskedAgainAndTheNextSceneFindsTheSdkReady) {
    // SetUp has already loaded the scene with no answer stored, so the answer is set first and the
    // scene then loaded again to read it.
    analytics::GDPRService::SetAppliedState(true);
    ASSERT_TRUE(engine.LoadSceneNow("monetization/monetization_demo"));  // as on the next launch
    Seconds(1.0f);
    EXPECT_FALSE(Demo().consentDialog->ActiveInHierarchy());
    // The scene again (a reload): its system finds the SDK initialised and binds the banner.
    ASSERT_TRUE(engine.LoadSceneNow("monetization/monetization_demo"));
    Seconds(0.2f);
    EXPECT_TRUE(AdSdk::Get().IsBannerVisible("demo-b"));
    AdSdk::Get().ClickBanner("demo-b");
    Seconds(0.2f);
    EXPECT_EQ(Names().back(), "video_ads_watch:clicked") << "the banner's click is reported";
}

}  // namespace
}  // namespace ck::monetization::test
