/*
 * Drives the ad SDK for one scene system: it starts the SDK, subscribes to each enabled ad format,
 * passes the SDK's notices on as static events and loads ads again after failures. Init runs first
 * and begins the set-up; the SDK's completion calls Initialize, which adds the handlers and asks
 * for the first loads. The handlers share a MediationState instead of pointing at the system, so
 * they keep working when it is destroyed. A failed load puts a due time into that state, and
 * Update, run by whichever system is alive, issues the reload once the time has come.
 */
#include "monetization/ads/ad_mediation_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/sdk/settings.hpp"

namespace ck::monetization::ads {

using sdk::AdFormat;
using sdk::AdSdk;

// What the SDK's handlers work on. It belongs to the subscriptions as much as to the system
// that made them, so the handlers outlive that system's scene.
struct MediationState {
    // Serves only as the context of log messages. It is a Ref because the state can outlive the
    // system, so it is read through TryGet.
    Ref<AdMediationSystem> owner;
    // A copy taken in Init; changing the component's own flag afterwards does not reach the
    // handlers.
    bool reportInDebugLog = false;
    // The unit ids are copied from the component when a format is set up, so that handlers and
    // retries can load without it.
    std::string interstitialUnit;
    std::string rewardedUnit;
    std::string rewardedInterstitialUnit;
    // Failed loads in a row for each format. A successful load sets the count back to 0, and the
    // count decides how long the next retry waits.
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int rewardedInterstitialRetryAttempt = 0;
    // Reloads waiting for their game time.
    std::vector<std::pair<double, AdFormat>> retries;

    // Any format other than the first two yields the rewarded interstitial unit, so this suits
    // only the three formats that schedule reloads.
    const std::string& Unit(AdFormat format) const {
        return format == AdFormat::Interstitial ? interstitialUnit
               : format == AdFormat::Rewarded   ? rewardedUnit
                                                : rewardedInterstitialUnit;
    }

    void Report(const std::string& message) const {
        if (reportInDebugLog)
            Log::Info(message, owner.TryGet());
    }
};

namespace {

// Every set of handlers made in this run; the systems poll their retries.
std::vector<std::weak_ptr<MediationState>>& States() {
    // The pointers are weak so that this list does not keep a state alive; the systems and the SDK
    // handlers do that. Update drops expired entries.
    static std::vector<std::weak_ptr<MediationState>> states;
    return states;
}

// Only notes the due time; the load itself happens in the first Update at or after it. The attempt
// must already include the current failure.
void ScheduleReload(const std::shared_ptr<MediationState>& state, AdFormat format, int attempt) {
    state->retries.emplace_back(Time::TimeSinceStart() + AdMediationSystem::RetryDelay(attempt),
                                format);
}

std::string WithCode(const char* message, int code) {
    return fmt::format("{}{}", message, code);
}

// A value already set on the component wins; the project setting is used only for an empty field.
void Fill(std::string& field, std::string_view setting) {
    if (field.empty())
        field = sdk::SdkSettings::GetOr(setting, "");
}

}  // namespace

// The system whose Init ran last. The events below are static as well, so handlers made by an
// earlier system still reach the listeners of the present scene.
Ref<AdMediationSystem> AdMediationSystem::instance;
framework::WiredEvent<> AdMediationSystem::onInterstitialLoaded;
framework::WiredEvent<> AdMediationSystem::onInterstitialFailed;
framework::WiredEvent<> AdMediationSystem::onInterstitialFailedToDisplay;
framework::WiredEvent<> AdMediationSystem::onInterstitialClicked;
framework::WiredEvent<> AdMediationSystem::onInterstitialHidden;
framework::WiredEvent<> AdMediationSystem::onInterstitialDisplayed;
framework::WiredEvent<> AdMediationSystem::onRewardedAdLoaded;
framework::WiredEvent<> AdMediationSystem::onRewardedAdFailed;
framework::WiredEvent<> AdMediationSystem::onRewardedAdFailedToDisplay;
framework::WiredEvent<> AdMediationSystem::onRewardedAdClicked;
framework::WiredEvent<> AdMediationSystem::onRewardedAdDismissed;
framework::WiredEvent<> AdMediationSystem::onRewardedAdDisplayed;
framework::WiredEvent<> AdMediationSystem::onRewardedAdReceivedReward;
framework::WiredEvent<> AdMediationSystem::onRewardedAdHidden;
framework::WiredEvent<> AdMediationSystem::onBannerLoaded;
framework::WiredEvent<> AdMediationSystem::onBannerClicked;

// The state exists from construction, so the retry getters can be called before Init.
AdMediationSystem::AdMediationSystem() : state_(std::make_shared<MediationState>()) {}

void AdMediationSystem::Update() {
    // Once a frame, whichever system comes first; the handlers of a system whose scene is gone
    // still get their reloads.
    static const Engine* polledEngine = nullptr;
    static std::int64_t polledFrame = -1;
    const std::int64_t frame = Time::FrameCount();
    // The engine is compared as well as the frame number, because another engine may reach the
    // same number and its poll must not be skipped.
    if (frame == polledFrame && polledEngine == &Engine::Current())
        return;
    polledEngine = &Engine::Current();
    polledFrame = frame;
    const double now = Time::TimeSinceStart();
    auto& states = States();
    for (std::size_t i = 0; i < states.size();) {
        // The lock holds the state for the whole pass, even if a load below leads to the release
        // of its other owners.
        std::shared_ptr<MediationState> state = states[i].lock();
        if (!state) {
            // Fills the gap with the last entry, and i stays put so that the moved entry is
            // examined next. The order of the states does not matter.
            states[i] = states.back();
            states.pop_back();
            continue;
        }
        ++i;
        auto& retries = state->retries;
        for (std::size_t r = 0; r < retries.size();) {
            // An entry is due when its time equals now. Since now is read once before the loops, a
            // retry added during this pass lies at least 2 beyond it and waits for a later frame.
            if (retries[r].first > now) {
                ++r;
                continue;
            }
            const AdFormat format = retries[r].second;
            // The entry is copied out and erased before the load, because a failure announced
            // inside Load would append to this same vector. The loop works with indexes, which
            // survive such growth, and r is not advanced because the next entry has slid into its
            // place.
            retries.erase(retries.begin() + static_cast<std::ptrdiff_t>(r));
            AdSdk::Get().Load(format, state->Unit(format));
        }
    }
}
// Gives up only this system's share of the state. The handlers hold their own shares, so their
// subscriptions and pending retries go on.
AdMediationSystem::~AdMediationSystem() = default;

// Null until an Init has run; callers must check the result.
AdMediationSystem* AdMediationSystem::Current() {
    return instance.TryGet();
}

// Doubles with each failure up to a ceiling: attempt 1 waits 2, attempt 3 waits 8, and attempt 6
// or later waits 64, in the units of Time::TimeSinceStart. The min keeps a long run of failures
// from stretching the wait further.
float AdMediationSystem::RetryDelay(int attempt) {
    return std::pow(2.0f, static_cast<float>(std::min(6, attempt)));
}

// Counts what this system's own handlers have seen. A system that found the SDK already set up
// added none, so its count stays at 0; the two getters below work alike.
int AdMediationSystem::InterstitialRetryAttempt() const {
    return state_->interstitialRetryAttempt;
}
int AdMediationSystem::RewardedRetryAttempt() const {
    return state_->rewardedRetryAttempt;
}
int AdMediationSystem::RewardedInterstitialRetryAttempt() const {
    return state_->rewardedInterstitialRetryAttempt;
}

void AdMediationSystem::ClearInterstitialStaticEvents() {
    for (auto* e : {&onInterstitialLoaded, &onInterstitialFailed, &onInterstitialFailedToDisplay,
                    &onInterstitialHidden, &onInterstitialDisplayed})
        e->RemoveAllListeners();
}

void AdMediationSystem::ClearRewardedStaticEvents() {
    for (auto* e : {&onRewardedAdLoaded, &onRewardedAdFailed, &onRewardedAdFailedToDisplay,
                    &onRewardedAdDisplayed, &onRewardedAdClicked, &onRewardedAdDismissed,
                    &onRewardedAdReceivedReward})
        e->RemoveAllListeners();
}

void AdMediationSystem::ClearBannerStaticEvents() {
    onBannerLoaded.RemoveAllListeners();
    onBannerClicked.RemoveAllListeners();
}

// Brings the static side back to its starting point. Clearing the list also ends the polling of
// retries already scheduled, even where handlers still hold their state.
void AdMediationSystem::ResetStatics() {
    instance = Ref<AdMediationSystem>();
    States().clear();
    ClearInterstitialStaticEvents();
    ClearRewardedStaticEvents();
    ClearBannerStaticEvents();
    // These two are not covered by the clear functions above, so they are emptied separately.
    onInterstitialClicked.RemoveAllListeners();
    onRewardedAdHidden.RemoveAllListeners();
}

// Has three outcomes, depending on the SDK: already initialized, it only raises onInitialized;
// still initializing, it waits for the end; otherwise this system configures and starts it. Only
// the last path leads to Initialize, so the handlers are not added again when a later scene brings
// a new system.
void AdMediationSystem::Init() {
    Fill(adMediationKey, sdk::SdkSettings::kAdSdkKey);
    Fill(interstitialAdUnitId, sdk::SdkSettings::kAdUnitInterstitial);
    Fill(rewardedAdUnitId, sdk::SdkSettings::kAdUnitRewarded);
    Fill(rewardedInterstitialAdUnitId, sdk::SdkSettings::kAdUnitRewardedInterstitial);
    Fill(bannerAdUnitId, sdk::SdkSettings::kAdUnitBanner);
    Fill(mRecAdUnitId, sdk::SdkSettings::kAdUnitMRec);
    state_->owner = Ref<AdMediationSystem>(this);
    // Registered before the SDK is started, so retries from the first failed load are already
    // polled.
    States().push_back(state_);
    state_->reportInDebugLog = reportInDebugLog;

    instance = Ref<AdMediationSystem>(this);
    // Static events outlive a scene, so listeners left on them are dropped here. Listeners for
    // these events must therefore be added after Init; one added in response to onInitialized is
    // kept, as that is raised later.
    ClearInterstitialStaticEvents();
    ClearRewardedStaticEvents();
    ClearBannerStaticEvents();

    AdSdk& sdk = AdSdk::Get();
    if (sdk.IsInitialized()) {
        onInitialized.Invoke();
        return;
    }
    if (sdk.IsInitializing()) {
        // Another system's set-up is on its way: hear its end, but set up nothing twice.
        sdk.onSdkInitialized.AddListener(this, &AdMediationSystem::RaiseInitialized);
        return;
    }
    sdk.SetSdkKey(adMediationKey);
    // Key and listener come before InitializeSdk, so that the SDK starts with the key and a
    // completion raised inside the call is not missed.
    sdk.onSdkInitialized.AddListener(this, &AdMediationSystem::Initialize);
    sdk.InitializeSdk();
    state_->Report("AdMediationSystem Configured");
}

void AdMediationSystem::RaiseInitialized() {
    onInitialized.Invoke();
}

// Runs when the set-up started by this system completes. A format needs both its switch and a unit
// id; otherwise it gets no handlers and no load. onInitialized comes last, so its listeners find
// every chosen format set up.
void AdMediationSystem::Initialize(const sdk::AdSdkConfiguration&) {
    if (interstitial && !interstitialAdUnitId.empty())
        InitializeInterstitialAds();
    if (reward && !rewardedAdUnitId.empty())
        InitializeRewardedAds();
    if (rewardedInterstitial && !rewardedInterstitialAdUnitId.empty())
        InitializeRewardedInterstitialAds();
    if (banner && !bannerAdUnitId.empty())
        InitializeBannerAds();
    if (mRec && !mRecAdUnitId.empty())
        InitializeMRecAds();
    state_->Report("AdMediation SDK Initialized");
    onInitialized.Invoke();
}

void AdMediationSystem::InitializeInterstitialAds() {
    // The lambdas capture this shared pointer, not the system, which may be destroyed while the
    // SDK still holds them.
    std::shared_ptr<MediationState> s = state_;
    s->interstitialUnit = interstitialAdUnitId;
    auto& events = AdSdk::Get().Events(AdFormat::Interstitial);
    events.loaded.AddListener([s](const std::string&) {
        s->interstitialRetryAttempt = 0;
        onInterstitialLoaded.Invoke();
        s->Report("Interstitial loaded");
    });
    // The count rises before scheduling, so the first failure waits 2, the second 4 and the third
    // 8. A load that succeeds in between starts the series again at 2.
    events.loadFailed.AddListener([s](const std::string&, const int& code) {
        s->interstitialRetryAttempt += 1;
        ScheduleReload(s, AdFormat::Interstitial, s->interstitialRetryAttempt);
        onInterstitialFailed.Invoke();
        s->Report(WithCode("Interstitial failed to load with error code: ", code));
    });
    // A failed display reloads at once and leaves the retry count alone, since that count follows
    // only the results of loading.
    events.displayFailed.AddListener([s](const std::string&, const int& code) {
        AdSdk::Get().Load(AdFormat::Interstitial, s->interstitialUnit);
        onInterstitialFailedToDisplay.Invoke();
        s->Report(WithCode("Interstitial failed to display with error code: ", code));
    });
    events.clicked.AddListener([s](const std::string&) {
        AdSdk::Get().Load(AdFormat::Interstitial, s->interstitialUnit);
        onInterstitialClicked.Invoke();
        s->Report("Interstitial clicked");
    });
    events.hidden.AddListener([s](const std::string&) {
        AdSdk::Get().Load(AdFormat::Interstitial, s->interstitialUnit);
        onInterstitialHidden.Invoke();
        s->Report("Interstitial hidden");
    });
    events.displayed.AddListener([s](const std::string&) {
        AdSdk::Get().Load(AdFormat::Interstitial, s->interstitialUnit);
        onInterstitialDisplayed.Invoke();
        s->Report("AdMediationSDK: Interstitial displayed");
    });
    AdSdk::Get().Load(AdFormat::Interstitial, s->interstitialUnit);
    s->Report("Initialize Interstitial Ads");
}

// Follows the interstitial pattern with its own unit and count, except that being displayed or
// clicked is only passed on: the next ad is loaded once this one is hidden or has failed to
// display.
void AdMediationSystem::InitializeRewardedAds() {
    std::shared_ptr<MediationState> s = state_;
    s->rewardedUnit = rewardedAdUnitId;
    auto& events = AdSdk::Get().Events(AdFormat::Rewarded);
    events.loaded.AddListener([s](const std::string&) {
        s->rewardedRetryAttempt = 0;
        onRewardedAdLoaded.Invoke();
        s->Report("Rewarded ad loaded");
    });
    events.loadFailed.AddListener([s](const std::string&, const int& code) {
        s->rewardedRetryAttempt += 1;
        ScheduleReload(s, AdFormat::Rewarded, s->rewardedRetryAttempt);
        onRewardedAdFailed.Invoke();
        s->Report(WithCode("Rewarded ad failed to load with error code: ", code));
    });
    events.displayFailed.AddListener([s](const std::string&, const int& code) {
        AdSdk::Get().Load(AdFormat::Rewarded, s->rewardedUnit);
        onRewardedAdFailedToDisplay.Invoke();
        s->Report(WithCode("Rewarded ad failed to display with error code: ", code));
    });
    events.displayed.AddListener([s](const std::string&) {
        onRewardedAdDisplayed.Invoke();
        s->Report("Rewarded ad displayed");
    });
    events.clicked.AddListener([s](const std::string&) {
        onRewardedAdClicked.Invoke();
        s->Report("Rewarded ad clicked");
    });
    events.hidden.AddListener([s](const std::string&) {
        onRewardedAdDismissed.Invoke();
        AdSdk::Get().Load(AdFormat::Rewarded, s->rewardedUnit);
        s->Report("Rewarded ad dismissed");
    });
    // Listeners learn only that a reward was earned; the AdReward itself is not passed on, as the
    // event carries no argument.
    events.receivedReward.AddListener([s](const std::string&, const sdk::AdReward&) {
        onRewardedAdReceivedReward.Invoke();
        s->Report("Rewarded ad received reward");
    });
    // A second listener on the same notice: one closing raises both onRewardedAdDismissed and
    // onRewardedAdHidden. Only the first listener reloads, so the ad is requested once.
    events.hidden.AddListener([s](const std::string&) {
        onRewardedAdHidden.Invoke();
        s->Report("Rewarded ad hidden reward");
    });
    AdSdk::Get().Load(AdFormat::Rewarded, s->rewardedUnit);
    s->Report("Initialize Rewarded Ads");
}

// This format raises no static events. Its notices go straight to the log, whatever
// reportInDebugLog says, while reloads and retries work as for the other formats.
void AdMediationSystem::InitializeRewardedInterstitialAds() {
    std::shared_ptr<MediationState> s = state_;
    s->rewardedInterstitialUnit = rewardedInterstitialAdUnitId;
    auto& events = AdSdk::Get().Events(AdFormat::RewardedInterstitial);
    events.loaded.AddListener([s](const std::string&) {
        Log::Info("Rewarded interstitial ad loaded");
        s->rewardedInterstitialRetryAttempt = 0;
    });
    events.loadFailed.AddListener([s](const std::string&, const int& code) {
        s->rewardedInterstitialRetryAttempt += 1;
        Log::Info(WithCode("Rewarded interstitial ad failed to load with error code: ", code));
        ScheduleReload(s, AdFormat::RewardedInterstitial, s->rewardedInterstitialRetryAttempt);
    });
    events.displayFailed.AddListener([s](const std::string&, const int& code) {
        Log::Info(WithCode("Rewarded interstitial ad failed to display with error code: ", code));
        AdSdk::Get().Load(AdFormat::RewardedInterstitial, s->rewardedInterstitialUnit);
    });
    events.displayed.AddListener(
        [](const std::string&) { Log::Info("Rewarded interstitial ad displayed"); });
    events.clicked.AddListener(
        [](const std::string&) { Log::Info("Rewarded interstitial ad clicked"); });
    events.hidden.AddListener([s](const std::string&) {
        Log::Info("Rewarded interstitial ad dismissed");
        AdSdk::Get().Load(AdFormat::RewardedInterstitial, s->rewardedInterstitialUnit);
    });
    events.receivedReward.AddListener([](const std::string&, const sdk::AdReward&) {
        Log::Info("Rewarded interstitial ad received reward");
    });
    // Uses the component's own unit id, equal to the copy just made; the handlers use the copy
    // because they may outlast the component.
    LoadRewardedInterstitialAd();
}

// The banner is created before it is styled, and shown last, when the listeners are in place. No
// retry is scheduled here, unlike for the full-screen formats.
void AdMediationSystem::InitializeBannerAds() {
    AdSdk& sdk = AdSdk::Get();
    sdk.CreateBanner(bannerAdUnitId, bannerPosition);
    sdk.SetBannerBackgroundColor(bannerAdUnitId, Color::black);
    std::shared_ptr<MediationState> s = state_;
    sdk.banner.loaded.AddListener([s](const std::string&) {
        onBannerLoaded.Invoke();
        s->Report("Banner Loaded");
    });
    sdk.banner.clicked.AddListener([s](const std::string&) {
        onBannerClicked.Invoke();
        s->Report("Banner Clicked");
    });
    s->Report("Initialize Banner Ads");
    sdk.ShowBanner(bannerAdUnitId);
}

// Only creates the ad; ToggleMRecVisibility is what asks the SDK to show it.
void AdMediationSystem::InitializeMRecAds() {
    AdSdk::Get().CreateMRec(mRecAdUnitId, sdk::AdScreenPosition::BottomCenter);
}

void AdMediationSystem::LoadRewardedInterstitialAd() {
    AdSdk::Get().Load(AdFormat::RewardedInterstitial, rewardedInterstitialAdUnitId);
}

// Does nothing when no ad is ready: it neither waits nor starts a load, and the caller gets no
// notice. Loading is left to the handlers and LoadRewardedInterstitialAd.
void AdMediationSystem::ShowRewardedInterstitialAd() {
    AdSdk& sdk = AdSdk::Get();
    if (sdk.IsReady(AdFormat::RewardedInterstitial, rewardedInterstitialAdUnitId))
        sdk.Show(AdFormat::RewardedInterstitial, rewardedInterstitialAdUnitId);
}

void AdMediationSystem::ToggleMRecVisibility() {
    if (_isMRecShowing)
        AdSdk::Get().HideMRec(mRecAdUnitId);
    else
        AdSdk::Get().ShowMRec(mRecAdUnitId);
    // The flag records the last request made here, not a state read back from the SDK, so it must
    // flip with every show or hide.
    _isMRecShowing = !_isMRecShowing;
}

// Registers the settings, onInitialized and three operations by name. The static events and the
// shared state are left out, as they do not belong to a single component's data.
CK_REGISTER_TYPE(AdMediationSystem, "Brovik.AdMediation.AdMediationSystem") {
    type.Base<framework::BaseSystem>()
        .Field("adMediationKey", &AdMediationSystem::adMediationKey)
        .Field("reportInDebugLog", &AdMediationSystem::reportInDebugLog)
        .Field("interstitialAdUnitId", &AdMediationSystem::interstitialAdUnitId)
        .Field("interstitial", &AdMediationSystem::interstitial)
        .Field("rewardedAdUnitId", &AdMediationSystem::rewardedAdUnitId)
        .Field("reward", &AdMediationSystem::reward)
        .Field("rewardedInterstitialAdUnitId", &AdMediationSystem::rewardedInterstitialAdUnitId)
        .Field("rewardedInterstitial", &AdMediationSystem::rewardedInterstitial)
        .Field("bannerAdUnitId", &AdMediationSystem::bannerAdUnitId)
        .Field("bannerPosition", &AdMediationSystem::bannerPosition)
        .Field("banner", &AdMediationSystem::banner)
        .Field("mRecAdUnitId", &AdMediationSystem::mRecAdUnitId)
        .Field("mRec", &AdMediationSystem::mRec)
        .Field("onInitialized", &AdMediationSystem::onInitialized)
        .Operation("LoadRewardedInterstitialAd", &AdMediationSystem::LoadRewardedInterstitialAd)
        .Operation("ShowRewardedInterstitialAd", &AdMediationSystem::ShowRewardedInterstitialAd)
        .Operation("ToggleMRecVisibility", &AdMediationSystem::ToggleMRecVisibility);
}

}  // namespace ck::monetization::ads
