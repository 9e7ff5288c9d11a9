#pragma once
// Ask for an ad and hear how it went. The show actions listen to AdMediationSystem's static
// events only from their show request until the ad's last notice for them; a second request
// while still listening does not listen twice (a player would be rewarded twice). Without an
// AdMediationSystem they log an error and raise their not-ready event.
#include "framework/bases/base_action.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::monetization::ads {

class ShowInterstitial : public framework::BaseAction<> {
  public:
    framework::WiredEvent<> interstitialAvailable;
    framework::WiredEvent<> interstitialNotReady;
    framework::WiredEvent<> interstitialDisplayed;
    framework::WiredEvent<> interstitialFailedToDisplay;
    framework::WiredEvent<> interstitialClicked;
    framework::WiredEvent<> interstitialHidden;

    bool IsBound() const { return bound_; }
    void OnDestroy() override { Unbind(); }

  protected:
    void Action() override;

  private:
    void Bind();
    void Unbind();
    void OnFailedToDisplay();
    void OnClicked();
    void OnHidden();
    void OnDisplayed();
    bool bound_ = false;
};

class ShowRewarded : public framework::BaseAction<> {
  public:
    framework::WiredEvent<> rewardedAvailable;
    framework::WiredEvent<> rewardedNotReady;
    framework::WiredEvent<> rewardedDisplayed;
    framework::WiredEvent<> rewardedFailedToDisplay;
    framework::WiredEvent<> rewardedClicked;
    framework::WiredEvent<> rewardedDismissed;
    framework::WiredEvent<> rewardedReceiveReward;
    framework::WiredEvent<> rewardedHidden;

    bool IsBound() const { return bound_; }
    void OnDestroy() override { Unbind(); }

  protected:
    void Action() override;

  private:
    void Bind();
    void Unbind();
    void OnFailedToDisplay();
    void OnClicked();
    void OnDismissed();
    void OnDisplayed();
    void OnReceivedReward();
    void OnHidden();
    bool bound_ = false;
};

// Re-raises the banner's loaded and clicked notices; calling it again never listens twice.
class BindBannerEvents : public framework::BaseAction<> {
  public:
    framework::WiredEvent<> bannerLoaded;
    framework::WiredEvent<> bannerClicked;
    void OnDestroy() override;

  protected:
    void Action() override;

  private:
    void OnLoaded() { bannerLoaded.Invoke(); }
    void OnClicked() { bannerClicked.Invoke(); }
};

// Interstitial pacing: yes once at least one level was started since the last yes and either
// the levels since then are a multiple of showEveryLevels or showEverySeconds of game time have
// passed. A yes moves the offsets to now. showEveryLevels of 0 or below never passes on levels
// (the time rule still does).
class CanShowInterstitialCondition : public framework::BaseAction<> {
  public:
    std::int32_t showEveryLevels = 3;
    float showEverySeconds = 180.0f;
    framework::WiredEvent<> onInterstitialCanShown;
    framework::WiredEvent<> onInterstitialCantShown;

    // Shared by every instance; each run starts from 0.
    static float timeOffset;
    static std::int32_t levelOffset;

    // timeOffset := game time now, levelOffset := the level counter.
    void Reset();
    // Offsets back to 0, as at the start of a run (tests).
    static void ResetOffsets();

  protected:
    void Action() override;
};

}  // namespace ck::monetization::ads
