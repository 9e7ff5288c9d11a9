/*
 * Resolves the touch action once at construction and forwards its notices to a single receiver.
 */
#include "input/actions/main_input.hpp"

#include "input/actions/input_definitions.hpp"

namespace ck::input {

MainInput::MainInput() : InputActionWrapper(kMainInputDefinition) {
    m_Player = RequireMap("Player");
    m_Player_TouchDelta = RequireAction(*m_Player, "TouchDelta");
}

void MainInput::PlayerActions::SetCallbacks(IPlayerActions* instance) {
    MainInput& w = *wrapper_;
    w.m_PlayerActionsCallbackInterface = instance;
    if (!instance) {
        w.Resubscribe({}, {});
        return;
    }
    // The lambda keeps a raw pointer, so the receiver must outlive its subscription or be cleared
    // with SetCallbacks(nullptr).
    w.Resubscribe({w.m_Player_TouchDelta},
                  {[instance](const CallbackContext& c) { instance->OnTouchDelta(c); }});
}

}  // namespace ck::input
