#pragma once
// In-memory run state shared between components: the game state, the car's speed and the
// aimed point. Never saved; being data assets they outlive scene loads until cleared.
#include <cstdint>

#include "engine/core/asset.hpp"
#include "engine/math/types.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::road_shooter {

enum class GameState : std::int32_t { Pause = 0, Start = 1, Lose = 2, Victory = 3 };

class WiredEventGameState : public framework::WiredEvent<GameState> {};
class WiredEventBool : public framework::WiredEvent<bool> {};

class BaseRealtimeData : public Asset {
  public:
    virtual void Clear() = 0;
};

class CarRealtimeData : public BaseRealtimeData {
  public:
    // Forward speed for rigid-body driving.
    float speed = 0.0f;

    void Clear() override { speed = 0.0f; }
};

class GameStateRealtimeData : public BaseRealtimeData {
  public:
    // Listeners are added by code (GameStateListenerAttribute).
    WiredEventGameState onStateChanged;

    GameState State() const { return _state; }
    // Announces the state on every set, also when it did not change.
    void SetState(GameState value) {
        _state = value;
        Change();
    }
    void Change() { onStateChanged.Invoke(_state); }
    // Back to Pause without a word: a new run is announced by the scene.
    void Clear() override { _state = GameState::Pause; }

  private:
    GameState _state = GameState::Pause;
};

class ShootingRealtimeData : public BaseRealtimeData {
  public:
    // The world point the guns aim at.
    Vector3 targetPosition{0.0f};

    void Clear() override { targetPosition = Vector3(0.0f); }
};

}  // namespace ck::road_shooter
