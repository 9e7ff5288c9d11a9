/*
 * Carries out the one-shot actions around a run: switching the game state, clearing data,
 * labelling the analytics level and reloading the scene. Each Action works on the assets or
 * attribute wired into its own fields and shares no state with the others. StartAgainButtonAction
 * needs no wiring, since it asks SceneManager for the active scene.
 */
#include "games/road_shooter/actions/state_actions.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/type_registry.hpp"
#include "monetization/analytics/level_counter_service.hpp"

namespace ck::road_shooter {

void ChangeGameStateData::Action() {
    if (gameStateRealtimeData)
        gameStateRealtimeData->SetState(targetGameState);
}

void ClearGameData::Action() {
    if (gameData)
        gameData->Data()->money = 0;
}

// Calls Clear on entries without checking them, so the list must hold assigned assets.
void ClearRealtimeData::Action() {
    for (const Ref<BaseRealtimeData>& data : dataList)
        data->Clear();
}

void FillAnalyticsData::Action() {
    using monetization::analytics::LevelCounterService;
    // The counter is read for the number and again for the name, so both agree as long as it does
    // not move in between: a count of 7 gives 7 and "generated_7".
    levelAttribute->levelNumber = LevelCounterService::Get();
    levelAttribute->levelName = "generated_" + std::to_string(LevelCounterService::Get());
}

void StartAgainButtonAction::Action() {
    // Index 0 is a valid build index, hence the test for >= 0. Without an index the path is
    // preferred, and the scene's name is used just when the path is empty.
    const Scene& active = SceneManager::ActiveScene();
    // A scene opened by path (a test, `casualkit run file.scene.json`) has no build index:
    // it goes back to its file instead of failing the restart.
    if (active.BuildIndex() >= 0)
        SceneManager::LoadScene(active.BuildIndex());
    else
        SceneManager::LoadScene(active.Path().empty() ? active.GetName() : active.Path());
}

CK_REGISTER_TYPE(ChangeGameStateData, "Tarvo.Scripts.Actions.ChangeGameStateData") {
    type.Base<framework::BaseAction<>>()
        .Field("gameStateRealtimeData", &ChangeGameStateData::gameStateRealtimeData)
        .Field("targetGameState", &ChangeGameStateData::targetGameState);
}
CK_REGISTER_TYPE(ClearGameData, "Tarvo.Scripts.Actions.ClearGameData") {
    type.Base<framework::BaseAction<>>().Field("gameData", &ClearGameData::gameData);
}
CK_REGISTER_TYPE(ClearRealtimeData, "Tarvo.Scripts.Actions.ClearRealtimeData") {
    type.Base<framework::BaseAction<>>().Field("dataList", &ClearRealtimeData::dataList);
}
CK_REGISTER_TYPE(FillAnalyticsData, "Tarvo.Scripts.Actions.FillAnalyticsData") {
    type.Base<framework::BaseAction<>>().Field("levelAttribute",
                                               &FillAnalyticsData::levelAttribute);
}
CK_REGISTER_TYPE(StartAgainButtonAction, "Tarvo.Scripts.Actions.StartAgainButtonAction") {
    type.Base<framework::BaseAction<>>();
}

}  // namespace ck::road_shooter
