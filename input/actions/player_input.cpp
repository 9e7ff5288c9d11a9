/*
 * Resolves the stick and shoot actions once at construction, forwards their notices to one
 * receiver and finds the joystick scheme on demand.
 */
#include "input/actions/player_input.hpp"

#include "engine/core/errors.hpp"
#include "input/actions/input_definitions.hpp"

namespace ck::input {

PlayerInput::PlayerInput() : InputActionWrapper(kPlayerInputDefinition) {
    m_Player = RequireMap("Player");
    m_Player_Move = RequireAction(*m_Player, "Move");
    m_Player_Shoot = RequireAction(*m_Player, "Shoot");
}

void PlayerInput::PlayerActions::SetCallbacks(IPlayerActions* instance) {
    PlayerInput& w = *wrapper_;
    w.m_PlayerActionsCallbackInterface = instance;
    if (!instance) {
        w.Resubscribe({}, {});
        return;
    }
    // Handlers are matched to actions by position, so both lists must keep the same order.
    w.Resubscribe({w.m_Player_Move, w.m_Player_Shoot},
                  {[instance](const CallbackContext& c) { instance->OnMove(c); },
                   [instance](const CallbackContext& c) { instance->OnShoot(c); }});
}

const InputControlScheme& PlayerInput::JoystickScheme() {
    // -1 means not looked up yet; a found index is reused by later calls.
    if (m_JoystickSchemeIndex == -1)
        m_JoystickSchemeIndex = asset()->FindControlSchemeIndex("Joystick");
    // Stops a negative index from being cast to a huge unsigned one.
    if (m_JoystickSchemeIndex < 0)
        throw ArgumentError("No control scheme 'Joystick' in PlayerInput");
    return asset()->ControlSchemes()[static_cast<std::size_t>(m_JoystickSchemeIndex)];
}

}  // namespace ck::input
