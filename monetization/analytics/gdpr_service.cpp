/*
 * Stores the consent choice as an integer in the default preference store; the setter's 1 or 0 and
 * the getter's test against 1 must stay matched.
 */
#include "monetization/analytics/gdpr_service.hpp"

#include "engine/core/type_registry.hpp"
#include "engine/storage/preference_store.hpp"

namespace ck::monetization::analytics {

bool GDPRService::GetAppliedState() {
    return PreferenceStore::Default().GetInt(GDPR_CURRENT_STATE) == 1;
}

void GDPRService::SetAppliedState(bool state) {
    PreferenceStore::Default().SetInt(GDPR_CURRENT_STATE, state ? 1 : 0);
}

CK_REGISTER_TYPE(GDPRService, "Brovik.ZenthaAnalytics.Services.GDPRService") {
    type.Base<framework::BaseService>();
}

}  // namespace ck::monetization::analytics
