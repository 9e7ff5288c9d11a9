#pragma once
// The camera switch's listeners, virtual-camera selection, the level progress slider's data
// and UI elements that follow a screen point.
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"
#include "games/road_shooter/data/realtime_data.hpp"

namespace ck::road_shooter {

// Hears the camera switch from its first frame until it is disabled (for good) and passes it
// on while active.
class CameraSwitchedListenerAttribute : public framework::BaseAttribute {
  public:
    bool active = true;
    framework::WiredEvent<> onMainCameraSelected;
    framework::WiredEvent<> onCarCameraSelected;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }

    void Start() override;
    void OnDisable() override;
    void TriggerMainCameraSelected() {
        if (active)
            onMainCameraSelected.Invoke();
    }
    void TriggerCarCameraSelected() {
        if (active)
            onCarCameraSelected.Invoke();
    }
};

class VirtualCameraAttribute : public framework::BaseAttribute {
  public:
    bool _isSelected = false;
    framework::WiredEvent<> onSelect;
    framework::WiredEvent<> onDeselect;
    WiredEventBool onSwitched;

    bool IsSelected() const { return _isSelected; }
    // Announces every set, also of the same value.
    void SetIsSelected(bool value) {
        _isSelected = value;
        Change();
    }
    void Change();
};

class VictoryProgressSliderAttribute : public framework::BaseAttribute {
  public:
    Ref<Entity> player;
    float finishZPosition = 0.0f;
    Ref<Slider> victorySlider;
    float offset = 0.0f;
    framework::WiredEvent<> onPlayerLoaded;

    void Start() override;
};

class MovableUiElement : public framework::BaseAttribute {
  public:
    Ref<Camera> uiCamera;
    Ref<RectTransform> parentRect;
    Ref<RectTransform> elementRect;
    framework::WiredEventVector2 onUpdatePosition;

    void UpdatePosition(Vector2 screenPoint) { onUpdatePosition.Invoke(screenPoint); }
};

}  // namespace ck::road_shooter
