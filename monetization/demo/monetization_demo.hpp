#pragma once
// The monetization demo scene's screen: the consent dialog, the coins, the level in play, the
// last analytics events and the ads' state. All the ad and analytics work is wired in the
// scene; this component only shows it and gives the buttons their feedback.
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace ck {
class Entity;
class Text;
}  // namespace ck

namespace ck::monetization::demo {

class MonetizationDemo : public Component {
  public:
    Ref<Entity> consentDialog;
    Ref<Text> coinsLabel;
    Ref<Text> levelLabel;
    Ref<Text> eventsLabel;
    Ref<Text> adsLabel;
    Ref<Text> toastLabel;
    Ref<Text> networkLabel;
    std::int32_t coins = 0;
    std::int32_t rewardCoins = 50;
    // Seconds a toast stays on screen.
    float toastSeconds = 2.5f;

    void ShowConsent();
    void HideConsent();
    void AddRewardCoins();
    void LevelStarted();
    void LevelFinished();
    void PacingYes();
    void PacingNo();
    void Toast(std::string text);
    // The simulated ad network goes down (every load fails) or back up.
    void ToggleNetwork();
    bool NetworkDown() const { return networkDown_; }
    bool InLevel() const { return inLevel_; }
    const std::string& LastPacing() const { return lastPacing_; }

    void Start() override;
    void Update() override;

  private:
    void Refresh();
    bool inLevel_ = false;
    bool networkDown_ = false;
    int levelsPlayed_ = 0;
    std::string lastPacing_ = "-";
    double toastUntil_ = 0;
    float coinsPunch_ = 0;
};

}  // namespace ck::monetization::demo
