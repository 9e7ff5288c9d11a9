#pragma once
// The road shooter scene's own small pieces: a camera that follows the car, the money
// label, panels shown and hidden by the run's events, and a scale pop for feedback.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/types.hpp"
#include "engine/ui/text.hpp"
#include "games/road_shooter/data/game_models.hpp"

namespace ck::road_shooter {

// Keeps this entity at the target plus offset, catching up at `sharpness` per second
// (0 snaps), looking at the target plus lookOffset.
class FollowTarget : public Component {
  public:
    Ref<Transform> target;
    Vector3 offset{0.0f, 6.0f, -8.0f};
    Vector3 lookOffset{0.0f, 0.0f, 4.0f};
    float sharpness = 6.0f;

    void Start() override { Snap(); }
    void LateUpdate() override;
    void Snap();
    void SetOffset(const Vector3& value) { offset = value; }
};

// Writes prefix + the money into a text label; Refresh is wired to the money's changes.
class MoneyLabel : public Component {
  public:
    Ref<GameData> gameData;
    Ref<Text> text;
    std::string prefix = "$ ";

    void Start() override { Refresh(); }
    void Refresh();
};

// Shows or hides another entity.
class PanelSwitch : public Component {
  public:
    Ref<Entity> target;

    void Show() { target->SetActive(true); }
    void Hide() { target->SetActive(false); }
};

// Swells the entity by `amount` and settles it back over `duration` seconds.
class ScalePop : public Component {
  public:
    float amount = 0.3f;
    float duration = 0.25f;

    void Awake() override { _baseScale = GetTransform().LocalScale(); }
    // Starts over from the base scale (no routine: a gun pops on every shot).
    void Play();
    void Update() override;
    void OnDisable() override;

  private:
    void Step();
    Vector3 _baseScale{1.0f};
    float _elapsed = 0.0f;
    bool _playing = false;
};

// Destroys its entity `seconds` after its first frame (tyre marks, sparks).
class Lifetime : public Component {
  public:
    float seconds = 1.5f;

    void Start() override;
};

}  // namespace ck::road_shooter
