/*
 * Drives the demo screen by polling: the operations change a few members or show a toast, and each
 * Update rebuilds the label texts from those members, the level counter, the analytics reporter
 * and the ad system. Two small animations, the coin punch and the toast fade, run on unscaled
 * time, so a changed time scale does not affect them. Each label is optional and is skipped when
 * unassigned, which lets a scene show just a part of the screen.
 */
#include "monetization/demo/monetization_demo.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/entity.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/sdk/ad_sdk.hpp"
#include "engine/sdk/analytics_reporter.hpp"
#include "engine/ui/text.hpp"
#include "monetization/ads/ad_mediation_system.hpp"
#include "monetization/analytics/level_counter_service.hpp"
#include "monetization/analytics/telemetry_system.hpp"

namespace ck::monetization::demo {

using sdk::AdFormat;

void MonetizationDemo::Start() {
    // Fills the labels once here, so they do not show their scene texts until the first Update.
    Refresh();
}

void MonetizationDemo::ShowConsent() {
    if (consentDialog)
        consentDialog->SetActive(true);
}

void MonetizationDemo::HideConsent() {
    if (consentDialog)
        consentDialog->SetActive(false);
}

void MonetizationDemo::AddRewardCoins() {
    coins += rewardCoins;
    // Restarts the punch at full strength, even when an earlier one is still running; Update lets
    // it decay.
    coinsPunch_ = 1.0f;
    Toast(fmt::format("+{} coins!", rewardCoins));
}

void MonetizationDemo::LevelStarted() {
    inLevel_ = true;
    // Only reads the counter, so the LevelStart action has to run before this for the toast to
    // name the new level.
    Toast(fmt::format("Level {} started", analytics::LevelCounterService::Get()));
}

void MonetizationDemo::LevelFinished() {
    inLevel_ = false;
    ++levelsPlayed_;
}

void MonetizationDemo::PacingYes() {
    // Kept as text with the level of the decision, because the counter may have moved on by the
    // time Refresh shows it.
    lastPacing_ = fmt::format("yes at level {}", analytics::LevelCounterService::Get());
    Toast("Interstitial time");
}

void MonetizationDemo::PacingNo() {
    lastPacing_ = fmt::format("no at level {}", analytics::LevelCounterService::Get());
    Toast("No interstitial this time");
}

void MonetizationDemo::Toast(std::string text) {
    if (!toastLabel)
        return;
    toastLabel->text = std::move(text);
    // A new toast replaces the text and the deadline of the one on screen; toasts are not queued.
    toastUntil_ = Time::UnscaledTimeSinceStart() + toastSeconds;
}

void MonetizationDemo::ToggleNetwork() {
    networkDown_ = !networkDown_;
    // A fill rate of 0 makes each simulated load fail and 1 lets them fill; the button's own label
    // follows at the next Refresh.
    sdk::AdSdk::Get().Simulation().fillRate = networkDown_ ? 0.0f : 1.0f;
    Toast(networkDown_ ? "Ad network down: loads back off" : "Ad network back up");
}

void MonetizationDemo::Update() {
    Refresh();
    if (coinsLabel) {
        // Falls by 2.5 per second and stops at 0, so a punch lasts 1 / 2.5 = 0.4 seconds.
        coinsPunch_ = std::max(0.0f, coinsPunch_ - Time::UnscaledDeltaTime() * 2.5f);
        // Half a sine wave: the scale is about 1 at punch 1, peaks at 1.35 at punch 0.5 and is 1
        // again at 0, so the label does not jump at either end.
        const float s = 1.0f + 0.35f * std::sin(coinsPunch_ * 3.14159f);
        coinsLabel->GetTransform().SetLocalScale({s, s, 1.0f});
    }
    if (toastLabel) {
        const double left = toastUntil_ - Time::UnscaledTimeSinceStart();
        // Opaque until the last half second, then fading: 0.25 seconds left gives alpha 0.5, and a
        // passed deadline is clamped to 0.
        toastLabel->color.a = static_cast<float>(std::clamp(left / 0.5, 0.0, 1.0));
    }
}

void MonetizationDemo::Refresh() {
    if (coinsLabel)
        coinsLabel->text = fmt::format("{} coins", coins);
    if (levelLabel) {
        const int counter = analytics::LevelCounterService::Get();
        levelLabel->text =
            inLevel_ ? fmt::format("Level {} in play: {} s", counter,
                                   analytics::TelemetrySystem::GetLevelTime())
                     : fmt::format("Levels started: {}   interstitial: {}", counter, lastPacing_);
    }
    if (eventsLabel) {
        std::string text = "Last analytics events\n";
        // Goes through Reporter() rather than a system instance, so the list also works before any
        // TelemetrySystem has initialised.
        const auto reporter = analytics::TelemetrySystem::Reporter();
        const auto& recent = reporter->Recent();
        // Counts up and mirrors the index, listing the last entry first; with an empty list the
        // body never runs, so size() - 1 cannot wrap.
        for (std::size_t i = 0; i < recent.size(); ++i)
            text += recent[recent.size() - 1 - i] + "\n";
        text += fmt::format("{} waiting to be sent", reporter->BufferedCount());
        eventsLabel->text = std::move(text);
    }
    if (adsLabel) {
        const ads::AdMediationSystem* system = ads::AdMediationSystem::Current();
        // Tests for a missing system first, as the id checks read through the pointer; one missing
        // id of the two is enough to show the help text.
        if (!system || system->interstitialAdUnitId.empty() || system->rewardedAdUnitId.empty()) {
            adsLabel->text =
                "Ads off: no ad unit ids in the settings.\nSet CASUALKIT_AD_UNIT_INTERSTITIAL, "
                "_REWARDED, _BANNER, _MREC\n(see monetization/README.md)";
        } else {
            const sdk::AdSdk& sdk = sdk::AdSdk::Get();
            // Readiness is tested before the retry count, so a loaded ad shows as ready whatever
            // the count says; "loading" is what remains when it is neither ready nor retrying.
            auto state = [&](AdFormat f, const std::string& unit, int retries) {
                if (sdk.IsReady(f, unit))
                    return std::string("ready");
                if (retries > 0)
                    return fmt::format("failed {}x, retry after {:.0f} s", retries,
                                       ads::AdMediationSystem::RetryDelay(retries));
                return std::string("loading");
            };
            adsLabel->text = fmt::format("Interstitial: {}\nRewarded: {}",
                                         state(AdFormat::Interstitial, system->interstitialAdUnitId,
                                               system->InterstitialRetryAttempt()),
                                         state(AdFormat::Rewarded, system->rewardedAdUnitId,
                                               system->RewardedRetryAttempt()));
        }
    }
    if (networkLabel)
        networkLabel->text = networkDown_ ? "Bring the ad network up" : "Take the ad network down";
}

CK_REGISTER_TYPE(MonetizationDemo, "Casualkit.Monetization.MonetizationDemo") {
    type.Base<Component>()
        .Field("consentDialog", &MonetizationDemo::consentDialog)
        .Field("coinsLabel", &MonetizationDemo::coinsLabel)
        .Field("levelLabel", &MonetizationDemo::levelLabel)
        .Field("eventsLabel", &MonetizationDemo::eventsLabel)
        .Field("adsLabel", &MonetizationDemo::adsLabel)
        .Field("toastLabel", &MonetizationDemo::toastLabel)
        .Field("networkLabel", &MonetizationDemo::networkLabel)
        .Field("coins", &MonetizationDemo::coins)
        .Field("rewardCoins", &MonetizationDemo::rewardCoins)
        .Field("toastSeconds", &MonetizationDemo::toastSeconds)
        .Operation("ShowConsent", &MonetizationDemo::ShowConsent)
        .Operation("HideConsent", &MonetizationDemo::HideConsent)
        .Operation("AddRewardCoins", &MonetizationDemo::AddRewardCoins)
        .Operation("LevelStarted", &MonetizationDemo::LevelStarted)
        .Operation("LevelFinished", &MonetizationDemo::LevelFinished)
        .Operation("PacingYes", &MonetizationDemo::PacingYes)
        .Operation("PacingNo", &MonetizationDemo::PacingNo)
        .Operation("Toast", &MonetizationDemo::Toast)
        .Operation("ToggleNetwork", &MonetizationDemo::ToggleNetwork);
}

}  // namespace ck::monetization::demo
