#pragma once
// The player's privacy choice, kept in the preference store under "gdpr_current_state":
// 1 when consent was given, 0 when refused; absent reads as 0 (not given).
#include <string_view>

#include "framework/bases/base_service.hpp"

namespace ck::monetization::analytics {

class GDPRService : public framework::BaseService {
  public:
    static constexpr std::string_view GDPR_CURRENT_STATE = "gdpr_current_state";

    // True exactly when the stored value is 1.
    static bool GetAppliedState();
    static void SetAppliedState(bool state);
};

}  // namespace ck::monetization::analytics
