#pragma once
// Consent: asking whether the privacy dialog applies, recording the player's choice (also
// told to the ad-mediation SDK), and opening the privacy-policy page.
#include <string>

#include "framework/bases/base_action.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::monetization::analytics {

// onDoesNotApplies when consent was given, onApplies otherwise (never asked, or refused).
class GetGDPRState : public framework::BaseAction<> {
  public:
    framework::WiredEvent<> onApplies;
    framework::WiredEvent<> onDoesNotApplies;

  protected:
    void Action() override;
};

class SetUserConsent : public framework::BaseAction<> {
  public:
    bool state = false;

  protected:
    void Action() override;
};

// Opens `url` in the browser; an empty `url` means the privacy-policy address of the settings
// (privacy_policy_url). Only http, https and mailto addresses are opened (see
// engine/sdk/url_opener.hpp); no address at all is an error line.
class OpenURL : public framework::BaseAction<> {
  public:
    std::string url;

    // The address Action opens.
    std::string Address() const;

  protected:
    void Action() override;
};

}  // namespace ck::monetization::analytics
