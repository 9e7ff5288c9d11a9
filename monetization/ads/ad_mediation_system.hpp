#pragma once
// The one system that talks to the ad-mediation SDK: it initialises the SDK with the key,
// sets up and preloads one ad unit per used format, reloads after shows and failures, retries
// failed loads after 2^min(6, n) seconds of game time, and republishes the SDK's notifications
// as sixteen static wired events that the show actions listen to.
//
// A format is used when its flag is on and its unit id is set. Empty ids and an empty key are
// read from the settings (engine/sdk/settings.hpp) at Init; scene files leave them empty.
//
// The SDK is initialised once per run. A system initialised later (another scene) finds it
// initialised, raises onInitialized at once and sets nothing up: the handlers of the first
// system keep working, with its unit ids and retry counters, also after its scene is gone
// (their state is shared with the SDK subscriptions; any live system runs their retries).
#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "engine/sdk/ad_sdk.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::monetization::ads {

struct MediationState;

class AdMediationSystem : public framework::BaseSystem {
  public:
    std::string adMediationKey;
    bool reportInDebugLog = false;
    std::string interstitialAdUnitId;
    bool interstitial = true;
    std::string rewardedAdUnitId;
    bool reward = true;
    std::string rewardedInterstitialAdUnitId;
    bool rewardedInterstitial = true;
    std::string bannerAdUnitId;
    sdk::AdScreenPosition bannerPosition = sdk::AdScreenPosition::BottomCenter;
    bool banner = true;
    std::string mRecAdUnitId;
    bool mRec = true;
    framework::WiredEvent<> onInitialized;

    // The last system that initialised (the show actions read its unit ids).
    static Ref<AdMediationSystem> instance;

    static framework::WiredEvent<> onInterstitialLoaded;
    static framework::WiredEvent<> onInterstitialFailed;
    static framework::WiredEvent<> onInterstitialFailedToDisplay;
    static framework::WiredEvent<> onInterstitialClicked;
    static framework::WiredEvent<> onInterstitialHidden;
    static framework::WiredEvent<> onInterstitialDisplayed;
    static framework::WiredEvent<> onRewardedAdLoaded;
    static framework::WiredEvent<> onRewardedAdFailed;
    static framework::WiredEvent<> onRewardedAdFailedToDisplay;
    static framework::WiredEvent<> onRewardedAdClicked;
    static framework::WiredEvent<> onRewardedAdDismissed;
    static framework::WiredEvent<> onRewardedAdDisplayed;
    static framework::WiredEvent<> onRewardedAdReceivedReward;
    static framework::WiredEvent<> onRewardedAdHidden;
    static framework::WiredEvent<> onBannerLoaded;
    static framework::WiredEvent<> onBannerClicked;

    AdMediationSystem();
    ~AdMediationSystem() override;

    void Init() override;
    // Runs the reloads whose back-off is over.
    void Update() override;
    void Initialize(const sdk::AdSdkConfiguration& sdkConfiguration);
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeRewardedInterstitialAds();
    void InitializeBannerAds();
    void InitializeMRecAds();

    // Remove every listener of these static events (start-up clears them; onInterstitialClicked
    // and onRewardedAdHidden are kept).
    static void ClearInterstitialStaticEvents();
    static void ClearRewardedStaticEvents();
    static void ClearBannerStaticEvents();

    void LoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void ToggleMRecVisibility();
    bool IsMRecShowing() const { return _isMRecShowing; }

    int InterstitialRetryAttempt() const;
    int RewardedRetryAttempt() const;
    int RewardedInterstitialRetryAttempt() const;
    // 2^min(6, attempt) seconds: the wait before the reload after the attempt-th failure.
    static float RetryDelay(int attempt);

    // The live `instance`, or nullptr.
    static AdMediationSystem* Current();
    // A new run: no instance, every static event without listeners (tests).
    static void ResetStatics();

  private:
    void RaiseInitialized();

    bool _isMRecShowing = false;
    std::shared_ptr<MediationState> state_;
};

}  // namespace ck::monetization::ads
