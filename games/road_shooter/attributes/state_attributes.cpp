/*
 * Bridges shared data assets to scene wiring: each component connects to its asset in Awake and
 * turns the asset's callback into wired events. Game states are split into one event apiece, while
 * a money change is passed on as a single event without a value.
 */
#include "games/road_shooter/attributes/state_attributes.hpp"

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::road_shooter {

void GameStateListenerAttribute::OnStateChanged(GameState value) {
    switch (value) {
        case GameState::Pause:
            onPause.Invoke();
            return;
        case GameState::Start:
            onStart.Invoke();
            return;
        case GameState::Lose:
            onLose.Invoke();
            return;
        case GameState::Victory:
            onVictory.Invoke();
            return;
    }
    // Reached only by a number cast to GameState that matches no enumerator, such as 4; each named
    // state returns from its case.
    throw ArgumentOutOfRangeError("value");
}

void GameStateListenerAttribute::Awake() {
    // The asset is looked at once, so assigning another one later does not move the subscription.
    // A state set before this point is not replayed.
    if (gameStateRealtimeData)
        _subscription = gameStateRealtimeData->onStateChanged.Connect(
            [this](GameState value) { OnStateChanged(value); });
}

void GameDataUsableAttribute::Awake() {
    if (gameData)
        _subscription = gameData->onSetData.Connect([this] { OnSetData(); });
}

CK_REGISTER_TYPE(GameStateListenerAttribute,
                 "Tarvo.Scripts.Attributes.GameStateListenerAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("gameStateRealtimeData", &GameStateListenerAttribute::gameStateRealtimeData)
        .Field("onPause", &GameStateListenerAttribute::onPause)
        .Field("onStart", &GameStateListenerAttribute::onStart)
        .Field("onLose", &GameStateListenerAttribute::onLose)
        .Field("onVictory", &GameStateListenerAttribute::onVictory)
        .Operation("OnStateChanged", &GameStateListenerAttribute::OnStateChanged);
}

// The base is Component, as in the class declaration, not BaseAttribute as for the listener above.
CK_REGISTER_TYPE(GameDataUsableAttribute, "Tarvo.Scripts.Attributes.GameDataUsableAttribute") {
    type.Base<Component>()
        .Field("gameData", &GameDataUsableAttribute::gameData)
        .Field("onDataChanged", &GameDataUsableAttribute::onDataChanged)
        .Operation("OnSetData", &GameDataUsableAttribute::OnSetData);
}

}  // namespace ck::road_shooter
