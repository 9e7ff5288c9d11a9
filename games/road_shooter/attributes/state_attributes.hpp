#pragma once
// Components that listen to the run's shared data: the game state and the money.
#include "engine/core/component.hpp"
#include "engine/core/connection.hpp"
#include "engine/core/object.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"
#include "games/road_shooter/data/game_models.hpp"
#include "games/road_shooter/data/realtime_data.hpp"

namespace ck::road_shooter {

// Re-announces each game state as its own event: the points where a run's components are
// started and stopped.
class GameStateListenerAttribute : public framework::BaseAttribute {
  public:
    Ref<GameStateRealtimeData> gameStateRealtimeData;
    framework::WiredEvent<> onPause;
    framework::WiredEvent<> onStart;
    framework::WiredEvent<> onLose;
    framework::WiredEvent<> onVictory;

    // Raises exactly one event; ArgumentOutOfRangeError ("value") outside the four states.
    void OnStateChanged(GameState value);

    // Subscribes for the component's lifetime.
    void Awake() override;

  private:
    Connection _subscription;
};

// Raises onDataChanged after every write of the money asset's data: money displays hang on it.
class GameDataUsableAttribute : public Component {
  public:
    Ref<GameData> gameData;
    framework::WiredEvent<> onDataChanged;

    void OnSetData() { onDataChanged.Invoke(); }
    void Awake() override;

  private:
    Connection _subscription;
};

}  // namespace ck::road_shooter
