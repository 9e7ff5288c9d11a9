// The names scene files use for the monetization types, their fields in order, and the wire
// names of the analytics vocabulary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_registry.hpp"
#include "monetization/analytics/analytics_types.hpp"

namespace ck::monetization::test {
namespace {

// Compares the type registry with tables of expected names. Each Registration row describes one
// type, and the two instantiations below feed their rows to the same parameterised test, which
// looks the type up and compares its base, fields and operations. A separate test does the same
// for enumerations and also checks them against the names WireName returns. Nothing here registers
// a type or changes the registry, so it must already be filled when the tests run.
struct Registration {
    // Full dotted name, the key for the registry lookup.
    const char* name;
    // Name of the direct base; a class placed in between would fail the row.
    const char* base;
    // Only the fields the type adds itself, in registration order; inherited ones are left out.
    std::vector<std::string> fields;
    std::vector<std::string> operations;
};

// Serves both fields and operations, since it needs nothing but a name member. The order is kept,
// which makes the comparisons in the test sensitive to it.
template <class Info>
std::vector<std::string> Names(const std::vector<Info>& infos) {
    std::vector<std::string> out;
    for (const auto& i : infos)
        out.push_back(i.name);
    return out;
}

// Collects the wire names of E by counting up from 0 until WireName gives an empty string. For
// AdType it reads interstitial, rewarded and banner at 0 to 2 and stops at 3. This relies on
// values without gaps: a hole would cut the list short, and a WireName that never returned an
// empty string would keep the loop running.
template <class E>
std::vector<std::string> Wire() {
    std::vector<std::string> out;
    for (int i = 0;; ++i) {
        const std::string_view name = analytics::WireName(static_cast<E>(i));
        if (name.empty())
            return out;
        out.emplace_back(name);
    }
}

class MonetizationRegistrationTest : public ::testing::TestWithParam<Registration> {};

// Runs once per row. The two null checks are assertions because the lines after them use the
// pointers; the remaining checks are expectations, so one run reports a wrong base, field list and
// operation list together.
TEST_P(MonetizationRegistrationTest, IsRegisteredWithItsFieldsAndOperations) {
    const Registration& r = GetParam();
    const TypeInfo* type = TypeRegistry::Instance().Find(r.name);
    ASSERT_NE(type, nullptr) << r.name;
    ASSERT_NE(type->Base(), nullptr);
    EXPECT_EQ(type->Base()->Name(), r.base);
    // Compares whole lists, so a field that is added, removed, renamed or moved fails until the
    // row is changed to match.
    EXPECT_EQ(Names(type->OwnFields()), r.fields);
    EXPECT_EQ(Names(type->OwnOperations()), r.operations);
}

// Base names shared by the rows below. They are compared as registered names, not as C++ types.
const char* const kAction = "Brovik.Core.Actions.BaseAction";
const char* const kAttribute = "Brovik.Core.Attributes.BaseAttribute";

// An empty list is a check too: it states that the type adds no fields or no operations of its
// own, and an extra one fails the row.
INSTANTIATE_TEST_SUITE_P(
    Analytics, MonetizationRegistrationTest,
    ::testing::Values(
        Registration{
            "Brovik.ZenthaAnalytics.TelemetrySystem", "Brovik.Core.Systems.BaseSystem", {}, {}},
        Registration{"Brovik.ZenthaAnalytics.Services.LevelCounterService",
                     "Brovik.Core.Services.BaseService",
                     {},
                     {}},
        Registration{"Brovik.ZenthaAnalytics.Services.GDPRService",
                     "Brovik.Core.Services.BaseService",
                     {},
                     {}},
        Registration{
            "Brovik.ZenthaAnalytics.Attributes.LevelAttribute",
            kAttribute,
            {"levelNumber", "levelName", "levelDifficult", "levelType", "levelLoop", "levelRandom"},
            {}},
        Registration{"Brovik.ZenthaAnalytics.Attributes.VideoAdsAttribute",
                     kAttribute,
                     {"adType", "adPlacement", "debugLog"},
                     {}},
        Registration{"Brovik.ZenthaAnalytics.Attributes.BannerAdsAttribute",
                     kAttribute,
                     {"adType", "bannerPlacement", "debugLog"},
                     {}},
        Registration{"Brovik.ZenthaAnalytics.Actions.GetGDPRState",
                     kAction,
                     {"onApplies", "onDoesNotApplies"},
                     {}},
        Registration{"Brovik.ZenthaAnalytics.Actions.SetUserConsent", kAction, {"state"}, {}},
        Registration{"Brovik.ZenthaAnalytics.Actions.OpenURL", kAction, {"url"}, {}},
        Registration{"Brovik.ZenthaAnalytics.Actions.LevelStart",
                     kAction,
                     {"levelAttribute", "debugLog"},
                     {}},
        Registration{"Brovik.ZenthaAnalytics.Actions.LevelFinish",
                     kAction,
                     {"levelAttribute", "levelResult", "levelProgress", "continues", "debugLog"},
                     {"IncrementContinues", "ResetContinues"}},
        Registration{
            "Brovik.ZenthaAnalytics.Actions.Tutorial", kAction, {"stepName", "debugLog"}, {}},
        Registration{"Brovik.ZenthaAnalytics.Actions.SkinUnlock",
                     kAction,
                     {"skinType", "skinName", "skinRarity", "skinUnlockType", "debugLog"},
                     {}},
        Registration{"Brovik.ZenthaAnalytics.Actions.VideoAds",
                     kAction,
                     {"adsData", "eventName", "adResult", "reportEventToTelemetry"},
                     {"SetReportEventToTelemetryEnabled"}},
        Registration{"Brovik.ZenthaAnalytics.Actions.BannerAds",
                     kAction,
                     {"adsData", "eventName", "adResult", "reportEventToTelemetry"},
                     {"SetReportEventToTelemetryEnabled"}}),
    [](const auto& info) {
        // Test names may not contain dots, so only the part after the last one is kept:
        // Brovik.ZenthaAnalytics.Actions.LevelStart becomes LevelStart. These short names must
        // differ within one instantiation.
        std::string name = info.param.name;
        return name.substr(name.rfind('.') + 1);
    });

// A second instantiation of the same test, told apart in the output by its Ads prefix. A new type
// in this group needs only a new row, provided its last name part is not used here yet.
INSTANTIATE_TEST_SUITE_P(
    Ads, MonetizationRegistrationTest,
    ::testing::Values(
        Registration{
            "Brovik.AdMediation.AdMediationSystem",
            "Brovik.Core.Systems.BaseSystem",
            {"adMediationKey", "reportInDebugLog", "interstitialAdUnitId", "interstitial",
             "rewardedAdUnitId", "reward", "rewardedInterstitialAdUnitId", "rewardedInterstitial",
             "bannerAdUnitId", "bannerPosition", "banner", "mRecAdUnitId", "mRec", "onInitialized"},
            {"LoadRewardedInterstitialAd", "ShowRewardedInterstitialAd", "ToggleMRecVisibility"}},
        Registration{"Brovik.AdMediation.Actions.ShowInterstitial",
                     kAction,
                     {"interstitialAvailable", "interstitialNotReady", "interstitialDisplayed",
                      "interstitialFailedToDisplay", "interstitialClicked", "interstitialHidden"},
                     {}},
        Registration{"Brovik.AdMediation.Actions.ShowRewarded",
                     kAction,
                     {"rewardedAvailable", "rewardedNotReady", "rewardedDisplayed",
                      "rewardedFailedToDisplay", "rewardedClicked", "rewardedDismissed",
                      "rewardedReceiveReward", "rewardedHidden"},
                     {}},
        Registration{"Brovik.AdMediation.Actions.BindBannerEvents",
                     kAction,
                     {"bannerLoaded", "bannerClicked"},
                     {}},
        Registration{"Brovik.AdMediation.Actions.CanShowInterstitialCondition",
                     kAction,
                     {"showEveryLevels", "showEverySeconds", "onInterstitialCanShown",
                      "onInterstitialCantShown"},
                     {"Reset"}}),
    [](const auto& info) {
        // Same shortening as for the analytics rows. A name without a dot would be kept whole,
        // since rfind then gives npos and adding 1 wraps to 0.
        std::string name = info.param.name;
        return name.substr(name.rfind('.') + 1);
    });

// Holds two sources to one expected list: the names in the registry and the names WireName gives
// for the same integers. If only one of them is changed, the test fails.
TEST(AnalyticsVocabularyTest, EnumerationsAreRegisteredUnderTheirWireNames) {
    // The wire member is a plain function pointer, so the instances of Wire for different
    // enumeration types fit in one table.
    struct Case {
        const char* enumeration;
        std::vector<std::string> names;
        // What the event actions send for the value of each integer, read until it is empty.
        std::vector<std::string> (*wire)();
    };
    // Every enumeration of the vocabulary, its names in the order of their integers.
    const std::vector<Case> cases = {
        {"AdParams", {"ad_type", "placement", "result", "connection"}, &Wire<analytics::AdParams>},
        {"AdPlacement",
         {"ad_on_replay", "get_health", "get_shop_entry", "continue_play",
          "additional_reward_on_lose", "additional_reward_on_win", "special_offer",
          "unlock_character", "unlock_level", "get_character_speed_ability"},
         &Wire<analytics::AdPlacement>},
        {"AdResult",
         {"success", "not_available", "failed_to_display", "start", "watched", "clicked",
          "canceled"},
         &Wire<analytics::AdResult>},
        {"AdType", {"interstitial", "rewarded", "banner"}, &Wire<analytics::AdType>},
        {"BannerAdsEventNames", {"video_ads_watch"}, &Wire<analytics::BannerAdsEventNames>},
        {"BannerPlacement", {"top", "bottom"}, &Wire<analytics::BannerPlacement>},
        {"EventNames",
         {"payment_succeed", "rate_us", "tutorial", "technical", "level_up", "errors",
          "skin_unlock"},
         &Wire<analytics::EventNames>},
        {"LevelDifficult", {"easy", "normal", "hard"}, &Wire<analytics::LevelDifficult>},
        {"LevelEventNames", {"level_start", "level_finish"}, &Wire<analytics::LevelEventNames>},
        {"LevelParams",
         {"level_number", "level_name", "level_count", "level_diff", "level_loop", "level_random",
          "level_type", "result", "time", "progress", "continues"},
         &Wire<analytics::LevelParams>},
        {"LevelResult", {"win", "lose", "leave"}, &Wire<analytics::LevelResult>},
        {"LevelType", {"normal", "bonus", "boss"}, &Wire<analytics::LevelType>},
        {"SkinParams",
         {"skin_type", "skin_name", "skin_rarity", "unlock_type"},
         &Wire<analytics::SkinParams>},
        {"SkinRarity",
         {"common", "uncommon", "gold", "platinum", "epic"},
         &Wire<analytics::SkinRarity>},
        {"SkinType", {"hero", "weapon", "armor", "level"}, &Wire<analytics::SkinType>},
        {"SkinUnlockType",
         {"random_ads", "specific_ads", "random_currency", "specific_currency",
          "random_achievement", "specific_achievement"},
         &Wire<analytics::SkinUnlockType>},
        {"TutorialParams", {"step_name"}, &Wire<analytics::TutorialParams>},
        {"VideoAdsEventNames",
         {"video_ads_available", "video_ads_started", "video_ads_watch"},
         &Wire<analytics::VideoAdsEventNames>},
    };
    // Adding an enumeration takes one row with its short name, its names in integer order and its
    // Wire instance; the loop needs no change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enumeration);
        const EnumInfo* info = TypeRegistry::Instance().FindEnum(
            std::string("Brovik.ZenthaAnalytics.Types.") + c.enumeration);
        // This assertion ends the whole test, so the cases after a missing enumeration are not
        // checked in that run.
        ASSERT_NE(info, nullptr);
        std::vector<std::string> names;
        for (const auto& [name, value] : info->values) {
            // The size before the push is the position of the current name, so the values must run
            // 0, 1, 2 without gaps or repeats. For LevelResult, lose must have the value 1.
            EXPECT_EQ(value, static_cast<std::int64_t>(names.size())) << name;
            names.push_back(name);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(c.wire(), c.names);
    }
    // LevelResult uses 0 to 2, and Wire has tried only 3 beyond that. A value further out must
    // give an empty name as well.
    EXPECT_EQ(analytics::WireName(static_cast<analytics::LevelResult>(9)), "");
}

}  // namespace
}  // namespace ck::monetization::test
