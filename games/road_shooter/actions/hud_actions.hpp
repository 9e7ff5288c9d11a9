#pragma once
// Camera switching and offsets, and the HUD: money text, progress slider, UI elements on a
// screen point, animator parameters.
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/camera_rig/virtual_camera.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/types.hpp"
#include "engine/ui/text.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/iterable_action.hpp"
#include "games/road_shooter/attributes/hud_attributes.hpp"
#include "games/road_shooter/attributes/state_attributes.hpp"

namespace ck::road_shooter {

class SwitchCamera : public framework::BaseAction<> {
  protected:
    void Action() override;
};

class ChangeCameraPriority : public framework::BaseAction<bool> {
  public:
    Ref<VirtualCamera> camera;
    int selectCameraPriority = 0;
    int deselectCameraPriority = 0;

  protected:
    void Action(const bool& selected) override {
        if (camera)
            camera->SetPriority(selected ? selectCameraPriority : deselectCameraPriority);
    }
};

// Blends the camera's follow offset to targetOffset over targetTime, one step per frame; the
// last step written is the blend of the last frame before the time ran out.
class ChangeCmOffset : public framework::BaseAction<> {
  public:
    Ref<VirtualCamera> virtualCamera;
    Vector3 targetOffset{0.0f};
    float targetTime = 0.0f;

    void Start() override {
        if (virtualCamera)
            _body = virtualCamera->GetFollowBody();
    }

  protected:
    void Action() override;

  private:
    Routine SmoothLerp(Vector3 start, Vector3 target, float time);
    Ref<FollowBody> _body;
};

class UpdateMoneyText : public framework::BaseAction<> {
  public:
    Ref<GameDataUsableAttribute> gameDataUsableAttribute;
    Ref<Text> textUi;

  protected:
    void Action() override;
};

// Sets the slider's maximum on its first step, then its value to the player's z every frame.
class UpdateVictorySliderValue : public framework::IterableUpdateAction {
  public:
    Ref<VictoryProgressSliderAttribute> victoryProgressSliderAttribute;

  protected:
    bool Iterate() override;

  private:
    bool _isInit = false;
};

class UpdateRectPosition : public framework::BaseAction<Vector2> {
  public:
    Ref<MovableUiElement> movableUiElement;

  protected:
    void Action(const Vector2& screenPoint) override;

  private:
    Vector2 _outVector{0.0f};
};

class SetAnimatorFloat : public framework::BaseAction<> {
  public:
    Ref<Animator> target;
    std::string parameterName;
    float value = 0.0f;

  protected:
    void Action() override {
        if (target)
            target->SetFloat(parameterName, value);
    }
};

class TriggerAnimatorParameter : public framework::BaseAction<> {
  public:
    Ref<Animator> target;
    std::string parameterName;

  protected:
    void Action() override {
        if (target)
            target->SetTrigger(parameterName);
    }
};

}  // namespace ck::road_shooter
