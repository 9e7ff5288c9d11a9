/*
 * Toggles the live view between two virtual cameras by rewriting both priorities, with
 * mainSelected alone deciding the direction.
 */
#include "games/road_shooter/systems/switch_camera_system.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::road_shooter {

void SwitchCameraSystem::SwitchCameraPriority() {
    if (!mainVirtualCamera || !carVirtualCamera)
        return;
    // The branch goes by the flag and doesn't read the cameras, so a priority changed elsewhere is
    // overwritten at the next switch.
    if (mainSelected) {
        mainVirtualCamera->SetPriority(kIdlePriority);
        carVirtualCamera->SetPriority(kLivePriority);
        onCarCameraSelected.Invoke();
    } else {
        mainVirtualCamera->SetPriority(kLivePriority);
        carVirtualCamera->SetPriority(kIdlePriority);
        onMainCameraSelected.Invoke();
    }
    // Flipped after the event, so a listener that reads mainSelected during the call still sees
    // the side being left.
    mainSelected = !mainSelected;
}

CK_REGISTER_TYPE(SwitchCameraSystem, "Tarvo.Scripts.Systems.SwitchCameraSystem") {
    type.Base<framework::BaseSystem>()
        .Field("mainVirtualCamera", &SwitchCameraSystem::mainVirtualCamera)
        .Field("carVirtualCamera", &SwitchCameraSystem::carVirtualCamera)
        .Field("onMainCameraSelected", &SwitchCameraSystem::onMainCameraSelected)
        .Field("onCarCameraSelected", &SwitchCameraSystem::onCarCameraSelected)
        .Field("mainSelected", &SwitchCameraSystem::mainSelected)
        .Operation("SwitchCameraPriority", &SwitchCameraSystem::SwitchCameraPriority);
}

}  // namespace ck::road_shooter
