/*
 * Lets a scene ask for, record and act on the privacy choice. The getter action only reads the
 * stored flag and raises one of two events, while the setter action writes that flag and passes
 * the same value to the ad SDK, so the two hold the same answer after it runs. The URL action
 * works apart from both.
 */
#include "monetization/analytics/consent_actions.hpp"

#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/sdk/ad_sdk.hpp"
#include "engine/sdk/settings.hpp"
#include "engine/sdk/url_opener.hpp"
#include "monetization/analytics/gdpr_service.hpp"

namespace ck::monetization::analytics {

void GetGDPRState::Action() {
    if (GDPRService::GetAppliedState())
        onDoesNotApplies.Invoke();
    else
        onApplies.Invoke();
}

void SetUserConsent::Action() {
    GDPRService::SetAppliedState(state);
    sdk::AdSdk::Get().SetHasUserConsent(state);
}

std::string OpenURL::Address() const {
    if (!url.empty())
        return url;
    // The fallback is looked up at each call, so a changed setting takes effect without touching
    // the action.
    return sdk::SdkSettings::GetOr(sdk::SdkSettings::kPrivacyPolicyUrl, "");
}

void OpenURL::Action() {
    const std::string address = Address();
    if (address.empty()) {
        Log::Error("OpenURL: no address: set url, or the setting privacy_policy_url", this);
        return;
    }
    sdk::UrlOpener::Open(address);
}

CK_REGISTER_TYPE(GetGDPRState, "Brovik.ZenthaAnalytics.Actions.GetGDPRState") {
    type.Base<framework::BaseAction<>>()
        .Field("onApplies", &GetGDPRState::onApplies)
        .Field("onDoesNotApplies", &GetGDPRState::onDoesNotApplies);
}

CK_REGISTER_TYPE(SetUserConsent, "Brovik.ZenthaAnalytics.Actions.SetUserConsent") {
    type.Base<framework::BaseAction<>>().Field("state", &SetUserConsent::state);
}

CK_REGISTER_TYPE(OpenURL, "Brovik.ZenthaAnalytics.Actions.OpenURL") {
    type.Base<framework::BaseAction<>>().Field("url", &OpenURL::url);
}

}  // namespace ck::monetization::analytics
