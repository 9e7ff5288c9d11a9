#pragma once
// Scene glue for PlayerInput: owns one, enables it while the component is enabled, and
// re-announces its notices as wired events, so scene data can wire Move.DoAction or
// PlayerMover.SetDirection to them. The wrapper's SetCallbacks is the subscription.
#include <memory>

#include "engine/core/component.hpp"
#include "input/actions/movers.hpp"
#include "input/actions/player_input.hpp"

namespace ck::input {

class PlayerInputEvents : public Component, public PlayerInput::IPlayerActions {
  public:
    WiredEventCallbackContext onMove;
    WiredEventCallbackContext onShoot;

    PlayerInput* Wrapper() const { return input_.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnMove(const CallbackContext& context) override { onMove.Invoke(context); }
    void OnShoot(const CallbackContext& context) override { onShoot.Invoke(context); }

  private:
    std::unique_ptr<PlayerInput> input_;
};

}  // namespace ck::input
