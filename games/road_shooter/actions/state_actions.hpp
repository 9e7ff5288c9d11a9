#pragma once
// The small actions that set up, end, label and restart a run.
#include <vector>

#include "engine/core/object.hpp"
#include "framework/bases/base_action.hpp"
#include "games/road_shooter/data/game_models.hpp"
#include "games/road_shooter/data/realtime_data.hpp"
#include "monetization/analytics/analytics_attributes.hpp"

namespace ck::road_shooter {

// Sets the game state (announced to every listener); nothing without an asset.
class ChangeGameStateData : public framework::BaseAction<> {
  public:
    Ref<GameStateRealtimeData> gameStateRealtimeData;
    GameState targetGameState = GameState::Pause;

  protected:
    void Action() override;
};

// Zeroes the money on the record the asset hands out, without writing it back: on an
// immutable asset that is a copy, and no money display hears of it.
class ClearGameData : public framework::BaseAction<> {
  public:
    Ref<GameData> gameData;

  protected:
    void Action() override;
};

// Clears every listed realtime asset, in list order.
class ClearRealtimeData : public framework::BaseAction<> {
  public:
    std::vector<Ref<BaseRealtimeData>> dataList;

  protected:
    void Action() override;
};

// Names the analytics level after the level counter: number n, name "generated_<n>".
class FillAnalyticsData : public framework::BaseAction<> {
  public:
    Ref<monetization::analytics::LevelAttribute> levelAttribute;

  protected:
    void Action() override;
};

// Loads the active scene again.
class StartAgainButtonAction : public framework::BaseAction<> {
  protected:
    void Action() override;
};

}  // namespace ck::road_shooter
