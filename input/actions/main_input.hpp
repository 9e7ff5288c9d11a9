/*
 * Gives typed access to the touch action set: the constructor caches the map and action pointers,
 * and Player() hands out a small view that reads them through the wrapper. A receiver implements
 * IPlayerActions and is attached through that view.
 */
#pragma once
// The "MainInput" action set: the finger's movement on the touch screen (`TouchDelta`) in
// its one map, `Player`.
#include "input/actions/input_action_wrapper.hpp"

namespace ck::input {

class MainInput : public InputActionWrapper {
  public:
    class IPlayerActions {
      public:
        virtual ~IPlayerActions() = default;
        virtual void OnTouchDelta(const CallbackContext& context) = 0;
    };

    // Copies share the same wrapper and hold no state of their own, so a view must not outlive its
    // MainInput.
    class PlayerActions {
      public:
        explicit PlayerActions(MainInput& wrapper) : wrapper_(&wrapper) {}
        InputAction* TouchDelta() const { return wrapper_->m_Player_TouchDelta; }
        InputActionMap* Get() const { return wrapper_->m_Player; }
        void Enable() { Get()->Enable(); }
        void Disable() { Get()->Disable(); }
        bool enabled() const { return Get()->Enabled(); }
        operator InputActionMap*() const { return Get(); }
        void SetCallbacks(IPlayerActions* instance);

      private:
        MainInput* wrapper_;
    };

    MainInput();

    PlayerActions Player() { return PlayerActions(*this); }
    IPlayerActions* CallbackInterface() const { return m_PlayerActionsCallbackInterface; }
    using InputActionWrapper::SubscriptionCount;

  private:
    // Borrowed from the set the base class owns; not to be used after Dispose.
    InputActionMap* m_Player = nullptr;
    IPlayerActions* m_PlayerActionsCallbackInterface = nullptr;
    InputAction* m_Player_TouchDelta = nullptr;
};

}  // namespace ck::input
