/*
 * Connects game state to the camera and the HUD: it switches cameras, blends a follow offset, and
 * writes money, progress and screen positions into UI elements. The one-shot actions do their work
 * when triggered, while the progress slider refreshes on every step and the offset blend continues
 * in a coroutine after its action returns. References are mostly tested before use, so an unset
 * one turns the action into a no-op.
 */
#include "games/road_shooter/actions/hud_actions.hpp"

#include <string>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "games/road_shooter/attributes/aiming_attributes.hpp"
#include "games/road_shooter/systems/switch_camera_system.hpp"

namespace ck::road_shooter {

void SwitchCamera::Action() {
    SwitchCameraSystem::SwitchCamera();
}

void ChangeCmOffset::Action() {
    // The body is looked up in Start, so running the action earlier, or with a camera that has no
    // follow body, does nothing.
    if (!_body)
        return;
    // The current offset is read here, so the blend begins from wherever the camera is at that
    // moment.
    StartRoutine(SmoothLerp(_body->FollowOffset(), targetOffset, targetTime));
}

Routine ChangeCmOffset::SmoothLerp(Vector3 start, Vector3 target, float time) {
    float elapsed = 0.0f;
    // The condition also protects the division below: with a time of zero the body of the loop is
    // never entered.
    while (elapsed < time) {
        // Tested again each frame, since the follow body may disappear while the routine waits.
        if (!_body)
            co_return;
        // At 0.25 s of a 1 s blend, an offset going from 0 to 4 is set to 1.
        _body->SetFollowOffset(start + (target - start) * (elapsed / time));
        elapsed += Time::DeltaTime();
        co_await NextFrame();
    }
}

void UpdateMoneyText::Action() {
    if (!gameDataUsableAttribute || !textUi || !gameDataUsableAttribute->gameData)
        return;
    // The text is a snapshot; it follows a change of money when this action is run again.
    textUi->SetText(std::to_string(gameDataUsableAttribute->gameData->Data()->money));
}

bool UpdateVictorySliderValue::Iterate() {
    VictoryProgressSliderAttribute* progress = victoryProgressSliderAttribute.TryGet();
    if (!progress)
        return false;
    // The maximum is worked out once: a finish at z 200 with an offset of 10 gives 190. The flag
    // is set even without a slider, so one assigned later keeps its own maximum, and later changes
    // to the finish or the offset are not picked up.
    if (!_isInit) {
        _isInit = true;
        if (progress->victorySlider)
            progress->victorySlider->SetMaxValue(progress->finishZPosition - progress->offset);
    }
    // A missing slider or player skips the update but keeps the action running, unlike a missing
    // attribute.
    if (progress->victorySlider && progress->player)
        progress->victorySlider->SetValue(progress->player->GetTransform().Position().z);
    return true;
}

void UpdateRectPosition::Action(const Vector2& screenPoint) {
    if (!movableUiElement)
        return;
    _outVector = screenPoint;
    // References that do not resolve are passed on as null pointers, so PlaceOnScreenPoint has to
    // accept them.
    PlaceOnScreenPoint(movableUiElement->parentRect.TryGet(),
                       movableUiElement->elementRect.TryGet(), movableUiElement->uiCamera.TryGet(),
                       _outVector);
}

CK_REGISTER_TYPE(SwitchCamera, "Tarvo.Scripts.Actions.SwitchCamera") {
    type.Base<framework::BaseAction<>>();
}
CK_REGISTER_TYPE(ChangeCameraPriority, "Tarvo.Scripts.Actions.ChangeCameraPriority") {
    type.Base<framework::BaseAction<bool>>()
        .Field("camera", &ChangeCameraPriority::camera)
        .Field("selectCameraPriority", &ChangeCameraPriority::selectCameraPriority)
        .Field("deselectCameraPriority", &ChangeCameraPriority::deselectCameraPriority);
}
// virtualCamera must be set before Start, because later changes to it do not replace the cached
// follow body.
CK_REGISTER_TYPE(ChangeCmOffset, "Tarvo.Scripts.Actions.ChangeCmOffset") {
    type.Base<framework::BaseAction<>>()
        .Field("virtualCamera", &ChangeCmOffset::virtualCamera)
        .Field("targetOffset", &ChangeCmOffset::targetOffset)
        .Field("targetTime", &ChangeCmOffset::targetTime);
}
CK_REGISTER_TYPE(UpdateMoneyText, "Tarvo.Scripts.Actions.UpdateMoneyText") {
    type.Base<framework::BaseAction<>>()
        .Field("gameDataUsableAttribute", &UpdateMoneyText::gameDataUsableAttribute)
        .Field("textUi", &UpdateMoneyText::textUi);
}
CK_REGISTER_TYPE(UpdateVictorySliderValue, "Tarvo.Scripts.Actions.UpdateVictorySliderValue") {
    type.Base<framework::IterableUpdateAction>().Field(
        "victoryProgressSliderAttribute",
        &UpdateVictorySliderValue::victoryProgressSliderAttribute);
}
CK_REGISTER_TYPE(UpdateRectPosition, "Tarvo.Scripts.Actions.UpdateRectPosition") {
    type.Base<framework::BaseAction<Vector2>>().Field("movableUiElement",
                                                      &UpdateRectPosition::movableUiElement);
}
CK_REGISTER_TYPE(SetAnimatorFloat, "Tarvo.Scripts.Actions.SetAnimatorFloat") {
    type.Base<framework::BaseAction<>>()
        .Field("target", &SetAnimatorFloat::target)
        .Field("parameterName", &SetAnimatorFloat::parameterName)
        .Field("value", &SetAnimatorFloat::value);
}
CK_REGISTER_TYPE(TriggerAnimatorParameter, "Tarvo.Scripts.Actions.TriggerAnimatorParameter") {
    type.Base<framework::BaseAction<>>()
        .Field("target", &TriggerAnimatorParameter::target)
        .Field("parameterName", &TriggerAnimatorParameter::parameterName);
}

}  // namespace ck::road_shooter
