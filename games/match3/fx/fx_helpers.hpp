#pragma once
// Small helpers of the battle scene: showing and hiding entities, a punch (a quick swell and
// lunge that settles back), and a label that shows a pool's numbers.
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/types.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/text.hpp"
#include "games/match3/battle/battle_attributes.hpp"

namespace ck::match3 {

class EntitySwitch : public Component {
  public:
    Ref<Entity> target;
    void Activate() { target->SetActive(true); }
    void Deactivate() { target->SetActive(false); }
};

// Swells the entity by scaleAmount and pushes it by moveOffset (local), both easing in and
// back out over `duration`. A punch during a punch starts again from the resting pose.
class PunchAction : public Component {
  public:
    float scaleAmount = 0.2f;
    Vector3 moveOffset{0.0f, 0.0f, 0.0f};
    float duration = 0.25f;
    void Awake() override;
    void Punch();

  private:
    Routine Play();
    Vector3 _restScale{1.0f};
    Vector3 _restPosition{0.0f};
    RoutineHandle _routine;
};

// Keeps an orthographic camera showing at least minWidth x minHeight world units whatever the
// screen's shape (portrait phones of any height, landscape windows).
class OrthoFit : public Component {
  public:
    float minWidth = 9.0f;
    float minHeight = 16.0f;
    void LateUpdate() override;
};

// Shows "current / maximum" of a health pool, rounded up, when wired to its onChange.
class HealthLabel : public Component {
  public:
    Ref<HealthAttribute> healthAttribute;
    Ref<Text> text;
    void Start() override { UpdateText(); }
    void UpdateText();
};

}  // namespace ck::match3
