/*
 * Connects camera and HUD components to the camera switch and the generated level, and registers
 * them by name. A camera choice arrives as a callback from SwitchCameraSystem and leaves as a
 * wired event, provided the listener is active. Virtual cameras turn their selected flag into
 * events. The progress slider's data is filled once in Start and then announced through
 * onPlayerLoaded.
 */
#include "games/road_shooter/attributes/hud_attributes.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "games/road_shooter/systems/level_generate_system.hpp"
#include "games/road_shooter/systems/switch_camera_system.hpp"

namespace ck::road_shooter {

void CameraSwitchedListenerAttribute::Start() {
    SwitchCameraSystem::AddMainCameraSelectedListener(
        this, &CameraSwitchedListenerAttribute::TriggerMainCameraSelected);
    SwitchCameraSystem::AddCarCameraSelectedListener(
        this, &CameraSwitchedListenerAttribute::TriggerCarCameraSelected);
}

// Each removal names the same object and method as its counterpart in Start. A pair added there
// has to be removed here too, or the system would keep a callback to a disabled component.
void CameraSwitchedListenerAttribute::OnDisable() {
    SwitchCameraSystem::RemoveMainCameraSelectedListener(
        this, &CameraSwitchedListenerAttribute::TriggerMainCameraSelected);
    SwitchCameraSystem::RemoveCarCameraSelectedListener(
        this, &CameraSwitchedListenerAttribute::TriggerCarCameraSelected);
}

void VirtualCameraAttribute::Change() {
    if (_isSelected)
        onSelect.Invoke();
    else
        onDeselect.Invoke();
    // The flag is read again here, after the first event: if an onSelect handler calls
    // SetIsSelected(false), the inner call reports false and this one then reports false as well.
    onSwitched.Invoke(_isSelected);
}

void VictoryProgressSliderAttribute::Start() {
    if (LevelGenerateSystem::Instance())
        finishZPosition = LevelGenerateSystem::GetFinishZPosition();
    // The finish position is settled first, so onPlayerLoaded listeners can read both it and the
    // player. Without a player the event is not raised.
    if (auto* found = FindObjectOfType<framework::PlayerAttribute>()) {
        player = &found->GetEntity();
        onPlayerLoaded.Invoke();
    }
}

CK_REGISTER_TYPE(CameraSwitchedListenerAttribute,
                 "Tarvo.Scripts.Attributes.CameraSwitchedListenerAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("active", &CameraSwitchedListenerAttribute::active)
        .Field("onMainCameraSelected", &CameraSwitchedListenerAttribute::onMainCameraSelected)
        .Field("onCarCameraSelected", &CameraSwitchedListenerAttribute::onCarCameraSelected)
        .Operation("SetActive", &CameraSwitchedListenerAttribute::SetActive)
        .Operation("TriggerMainCameraSelected",
                   &CameraSwitchedListenerAttribute::TriggerMainCameraSelected)
        .Operation("TriggerCarCameraSelected",
                   &CameraSwitchedListenerAttribute::TriggerCarCameraSelected);
}
CK_REGISTER_TYPE(VirtualCameraAttribute, "Tarvo.Scripts.Attributes.VirtualCameraAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("_isSelected", &VirtualCameraAttribute::_isSelected)
        .Field("onSelect", &VirtualCameraAttribute::onSelect)
        .Field("onDeselect", &VirtualCameraAttribute::onDeselect)
        .Field("onSwitched", &VirtualCameraAttribute::onSwitched)
        .Operation("SetIsSelected", &VirtualCameraAttribute::SetIsSelected)
        .Operation("Change", &VirtualCameraAttribute::Change);
}
CK_REGISTER_TYPE(VictoryProgressSliderAttribute,
                 "Tarvo.Scripts.Attributes.VictoryProgressSliderAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("player", &VictoryProgressSliderAttribute::player)
        .Field("finishZPosition", &VictoryProgressSliderAttribute::finishZPosition)
        .Field("victorySlider", &VictoryProgressSliderAttribute::victorySlider)
        .Field("offset", &VictoryProgressSliderAttribute::offset)
        .Field("onPlayerLoaded", &VictoryProgressSliderAttribute::onPlayerLoaded);
}
// UpdatePosition only passes the screen point on through onUpdatePosition; the camera and the two
// rects are references for whoever handles that event.
CK_REGISTER_TYPE(MovableUiElement, "Tarvo.Scripts.Attributes.MovableUiElement") {
    type.Base<framework::BaseAttribute>()
        .Field("uiCamera", &MovableUiElement::uiCamera)
        .Field("parentRect", &MovableUiElement::parentRect)
        .Field("elementRect", &MovableUiElement::elementRect)
        .Field("onUpdatePosition", &MovableUiElement::onUpdatePosition)
        .Operation("UpdatePosition", &MovableUiElement::UpdatePosition);
}

}  // namespace ck::road_shooter
