/*
 * Turns a request for an interstitial or rewarded ad into an SDK show call and passes the SDK's
 * notices on as the action's own events. A show action looks for a live system, then for a ready
 * ad, subscribes to the system's static events, announces the ad and asks the SDK to show it; a
 * notice that ends the request drops the subscriptions before it is passed on. The banner action
 * subscribes without showing anything. The pacing condition makes no SDK call: it measures game
 * time and the level counter against static offsets and answers with one of two events.
 */
#include "monetization/ads/show_actions.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/sdk/ad_sdk.hpp"
#include "monetization/ads/ad_mediation_system.hpp"
#include "monetization/analytics/level_counter_service.hpp"

namespace ck::monetization::ads {

using sdk::AdFormat;
using sdk::AdSdk;
using System = AdMediationSystem;

// --- ShowInterstitial ---

void ShowInterstitial::Action() {
    System* system = System::Current();
    if (!system) {
        Log::Error("ShowInterstitial: no AdMediationSystem has been initialised", this);
        interstitialNotReady.Invoke();
        return;
    }
    // A copy, not a reference: listeners of interstitialAvailable run before Show, and the id
    // shown must be the one IsReady checked even if they change or destroy the system.
    const std::string unit = system->interstitialAdUnitId;
    AdSdk& sdk = AdSdk::Get();
    if (!sdk.IsReady(AdFormat::Interstitial, unit)) {
        interstitialNotReady.Invoke();
        return;
    }
    // Subscribing comes before Show so that a notice raised during that call is still heard.
    Bind();
    interstitialAvailable.Invoke();
    sdk.Show(AdFormat::Interstitial, unit);
}

void ShowInterstitial::Bind() {
    Unbind();
    System::onInterstitialFailedToDisplay.AddListener(this, &ShowInterstitial::OnFailedToDisplay);
    System::onInterstitialClicked.AddListener(this, &ShowInterstitial::OnClicked);
    System::onInterstitialHidden.AddListener(this, &ShowInterstitial::OnHidden);
    System::onInterstitialDisplayed.AddListener(this, &ShowInterstitial::OnDisplayed);
    bound_ = true;
}

// bound_ makes this a no-op when nothing is subscribed, so Bind, the ending notices and OnDestroy
// may call it in any state. The list must mirror Bind: an event added there and left out here
// would keep its listener after the request.
void ShowInterstitial::Unbind() {
    if (!bound_)
        return;
    System::onInterstitialFailedToDisplay.RemoveListener(this,
                                                         &ShowInterstitial::OnFailedToDisplay);
    System::onInterstitialClicked.RemoveListener(this, &ShowInterstitial::OnClicked);
    System::onInterstitialHidden.RemoveListener(this, &ShowInterstitial::OnHidden);
    System::onInterstitialDisplayed.RemoveListener(this, &ShowInterstitial::OnDisplayed);
    bound_ = false;
}

// Unbinds before raising the event so that a listener may ask for the next ad at once. In the
// other order, Unbind would remove the subscriptions the nested request had just made. OnHidden
// follows the same order.
void ShowInterstitial::OnFailedToDisplay() {
    Unbind();
    interstitialFailedToDisplay.Invoke();
}
// A click does not end the request; the subscription stays for the hidden notice.
void ShowInterstitial::OnClicked() {
    interstitialClicked.Invoke();
}
void ShowInterstitial::OnHidden() {
    Unbind();
    interstitialHidden.Invoke();
}
void ShowInterstitial::OnDisplayed() {
    interstitialDisplayed.Invoke();
}

// --- ShowRewarded ---

void ShowRewarded::Action() {
    System* system = System::Current();
    if (!system) {
        Log::Error("ShowRewarded: no AdMediationSystem has been initialised", this);
        rewardedNotReady.Invoke();
        return;
    }
    const std::string unit = system->rewardedAdUnitId;
    AdSdk& sdk = AdSdk::Get();
    if (!sdk.IsReady(AdFormat::Rewarded, unit)) {
        rewardedNotReady.Invoke();
        return;
    }
    Bind();
    rewardedAvailable.Invoke();
    sdk.Show(AdFormat::Rewarded, unit);
}

void ShowRewarded::Bind() {
    Unbind();
    System::onRewardedAdFailedToDisplay.AddListener(this, &ShowRewarded::OnFailedToDisplay);
    System::onRewardedAdClicked.AddListener(this, &ShowRewarded::OnClicked);
    System::onRewardedAdDismissed.AddListener(this, &ShowRewarded::OnDismissed);
    System::onRewardedAdDisplayed.AddListener(this, &ShowRewarded::OnDisplayed);
    System::onRewardedAdReceivedReward.AddListener(this, &ShowRewarded::OnReceivedReward);
    System::onRewardedAdHidden.AddListener(this, &ShowRewarded::OnHidden);
    bound_ = true;
}

void ShowRewarded::Unbind() {
    if (!bound_)
        return;
    System::onRewardedAdFailedToDisplay.RemoveListener(this, &ShowRewarded::OnFailedToDisplay);
    System::onRewardedAdClicked.RemoveListener(this, &ShowRewarded::OnClicked);
    System::onRewardedAdDismissed.RemoveListener(this, &ShowRewarded::OnDismissed);
    System::onRewardedAdDisplayed.RemoveListener(this, &ShowRewarded::OnDisplayed);
    System::onRewardedAdReceivedReward.RemoveListener(this, &ShowRewarded::OnReceivedReward);
    System::onRewardedAdHidden.RemoveListener(this, &ShowRewarded::OnHidden);
    bound_ = false;
}

void ShowRewarded::OnFailedToDisplay() {
    Unbind();
    rewardedFailedToDisplay.Invoke();
}
void ShowRewarded::OnClicked() {
    rewardedClicked.Invoke();
}
void ShowRewarded::OnDismissed() {
    Unbind();
    rewardedDismissed.Invoke();
}
void ShowRewarded::OnDisplayed() {
    rewardedDisplayed.Invoke();
}
// Ends the request like a failure or a dismissal does, so one subscription passes on one reward.
// Whichever of these three notices comes first is the last one this action hears.
void ShowRewarded::OnReceivedReward() {
    Unbind();
    rewardedReceiveReward.Invoke();
}
// Leaves the subscription alone, and is reached only while no failure, dismissal or reward has
// ended it.
void ShowRewarded::OnHidden() {
    rewardedHidden.Invoke();
}

// --- BindBannerEvents ---

void BindBannerEvents::Action() {
    // There is no bound flag here. Removing before adding leaves one registration per event
    // however often the action runs.
    System::onBannerLoaded.RemoveListener(this, &BindBannerEvents::OnLoaded);
    System::onBannerClicked.RemoveListener(this, &BindBannerEvents::OnClicked);
    System::onBannerLoaded.AddListener(this, &BindBannerEvents::OnLoaded);
    System::onBannerClicked.AddListener(this, &BindBannerEvents::OnClicked);
}

// The banner events are static and outlive this action, so its registrations have to end with it.
void BindBannerEvents::OnDestroy() {
    System::onBannerLoaded.RemoveListener(this, &BindBannerEvents::OnLoaded);
    System::onBannerClicked.RemoveListener(this, &BindBannerEvents::OnClicked);
}

// --- CanShowInterstitialCondition ---

float CanShowInterstitialCondition::timeOffset = 0.0f;
std::int32_t CanShowInterstitialCondition::levelOffset = 0;

// Both offsets move together, so a yes on levels also restarts the clock and a yes on time also
// restarts the level count.
void CanShowInterstitialCondition::Reset() {
    timeOffset = static_cast<float>(Time::TimeSinceStart());
    levelOffset = analytics::LevelCounterService::Get();
}

void CanShowInterstitialCondition::ResetOffsets() {
    timeOffset = 0.0f;
    levelOffset = 0;
}

void CanShowInterstitialCondition::Action() {
    const std::int32_t levels = analytics::LevelCounterService::Get() - levelOffset;
    // The test for a positive setting comes first because a remainder by 0 is undefined. With 3,
    // an offset of 0 and a counter of 3 the remainder is 0 and the rule passes; if the first check
    // comes at 4, the remainder is 1 and the level rule waits until 6.
    const bool everyLevels = showEveryLevels > 0 && levels % showEveryLevels == 0;
    const bool everySeconds =
        static_cast<float>(Time::TimeSinceStart()) - timeOffset >= showEverySeconds;
    // Needed because 0 levels also leave a remainder of 0: without it, a check right after a yes
    // would pass again. It holds back the time rule too, so 200 seconds within the same level
    // still give a no.
    if (levels >= 1 && (everyLevels || everySeconds)) {
        // Moves the offsets before the event, so a listener that runs the check again counts from
        // this yes.
        Reset();
        onInterstitialCanShown.Invoke();
    } else {
        onInterstitialCantShown.Invoke();
    }
}

// The registered name is spelled out and does not follow the C++ namespace. The fields are the
// action's events; bound_ is left out because it is run-time state.
CK_REGISTER_TYPE(ShowInterstitial, "Brovik.AdMediation.Actions.ShowInterstitial") {
    type.Base<framework::BaseAction<>>()
        .Field("interstitialAvailable", &ShowInterstitial::interstitialAvailable)
        .Field("interstitialNotReady", &ShowInterstitial::interstitialNotReady)
        .Field("interstitialDisplayed", &ShowInterstitial::interstitialDisplayed)
        .Field("interstitialFailedToDisplay", &ShowInterstitial::interstitialFailedToDisplay)
        .Field("interstitialClicked", &ShowInterstitial::interstitialClicked)
        .Field("interstitialHidden", &ShowInterstitial::interstitialHidden);
}

CK_REGISTER_TYPE(ShowRewarded, "Brovik.AdMediation.Actions.ShowRewarded") {
    type.Base<framework::BaseAction<>>()
        .Field("rewardedAvailable", &ShowRewarded::rewardedAvailable)
        .Field("rewardedNotReady", &ShowRewarded::rewardedNotReady)
        .Field("rewardedDisplayed", &ShowRewarded::rewardedDisplayed)
        .Field("rewardedFailedToDisplay", &ShowRewarded::rewardedFailedToDisplay)
        .Field("rewardedClicked", &ShowRewarded::rewardedClicked)
        .Field("rewardedDismissed", &ShowRewarded::rewardedDismissed)
        .Field("rewardedReceiveReward", &ShowRewarded::rewardedReceiveReward)
        .Field("rewardedHidden", &ShowRewarded::rewardedHidden);
}

CK_REGISTER_TYPE(BindBannerEvents, "Brovik.AdMediation.Actions.BindBannerEvents") {
    type.Base<framework::BaseAction<>>()
        .Field("bannerLoaded", &BindBannerEvents::bannerLoaded)
        .Field("bannerClicked", &BindBannerEvents::bannerClicked);
}

// Besides its settings and events, this type registers Reset as an operation, so pacing can be
// restarted by name without a yes. The static offsets are not registered.
CK_REGISTER_TYPE(CanShowInterstitialCondition,
                 "Brovik.AdMediation.Actions.CanShowInterstitialCondition") {
    type.Base<framework::BaseAction<>>()
        .Field("showEveryLevels", &CanShowInterstitialCondition::showEveryLevels)
        .Field("showEverySeconds", &CanShowInterstitialCondition::showEverySeconds)
        .Field("onInterstitialCanShown", &CanShowInterstitialCondition::onInterstitialCanShown)
        .Field("onInterstitialCantShown", &CanShowInterstitialCondition::onInterstitialCantShown)
        .Operation("Reset", &CanShowInterstitialCondition::Reset);
}

}  // namespace ck::monetization::ads
