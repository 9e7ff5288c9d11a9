#pragma once
// The "PlayerInput" action set: a move stick (`Move`, bound to any joystick's stick in the
// `Joystick` scheme) and a shoot button (`Shoot`, unbound) in its one map, `Player`.
#include "input/actions/input_action_wrapper.hpp"

namespace ck::input {

class PlayerInput : public InputActionWrapper {
  public:
    // Receives the notices of the map's actions once set with SetCallbacks.
    class IPlayerActions {
      public:
        virtual ~IPlayerActions() = default;
        virtual void OnMove(const CallbackContext& context) = 0;
        virtual void OnShoot(const CallbackContext& context) = 0;
    };

    // A light view of the `Player` map.
    class PlayerActions {
      public:
        explicit PlayerActions(PlayerInput& wrapper) : wrapper_(&wrapper) {}
        InputAction* Move() const { return wrapper_->m_Player_Move; }
        InputAction* Shoot() const { return wrapper_->m_Player_Shoot; }
        InputActionMap* Get() const { return wrapper_->m_Player; }
        void Enable() { Get()->Enable(); }
        void Disable() { Get()->Disable(); }
        bool enabled() const { return Get()->Enabled(); }
        operator InputActionMap*() const { return Get(); }
        // Drops the previous receiver's subscriptions; subscribes `instance`'s handlers to
        // the started, performed and canceled notices of each action unless it is none.
        void SetCallbacks(IPlayerActions* instance);

      private:
        PlayerInput* wrapper_;
    };

    PlayerInput();

    PlayerActions Player() { return PlayerActions(*this); }
    // The scheme named "Joystick", looked up on first use and cached.
    const InputControlScheme& JoystickScheme();
    // The cached index of that scheme, -1 until the first look-up.
    int JoystickSchemeIndex() const { return m_JoystickSchemeIndex; }
    IPlayerActions* CallbackInterface() const { return m_PlayerActionsCallbackInterface; }
    using InputActionWrapper::SubscriptionCount;

  private:
    InputActionMap* m_Player = nullptr;
    IPlayerActions* m_PlayerActionsCallbackInterface = nullptr;
    InputAction* m_Player_Move = nullptr;
    InputAction* m_Player_Shoot = nullptr;
    int m_JoystickSchemeIndex = -1;
};

}  // namespace ck::input
