#pragma once
// The road shooter scene's own small pieces: the money label, panels shown and hidden by
// the run's events, a scale pop for feedback, and a HUD marker kept over a target on the
// road.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/types.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "games/road_shooter/attributes/damage_attributes.hpp"
#include "games/road_shooter/attributes/hud_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"

namespace ck::road_shooter {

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

// Keeps a HUD marker over a target the scene cannot name ahead (one a chunk brings along
// mid-run): finds the entity tagged `targetTag` now and then, and while it lives and is in
// front of the camera shows `marker` and hands `follower` the screen point above it each
// frame; otherwise hides the marker. With a health bar, shows the target's health against
// its full health (or what it had when found, when it has no full health).
class ScreenMarker : public Component {
  public:
    Ref<Camera> camera;
    std::string targetTag;
    Vector3 worldOffset{0.0f, 2.0f, 0.0f};
    Ref<MovableUiElement> follower;
    Ref<Entity> marker;
    Ref<Slider> healthBar;
    // Seconds between looks for a target while there is none.
    float searchInterval = 0.25f;

    void Start() override { Show(false); }
    void LateUpdate() override;

  private:
    void Show(bool shown);
    Ref<Entity> _target;
    Ref<DamageableAttribute> _health;
    float _searchClock = 0.0f;
    bool _shown = true;
};

}  // namespace ck::road_shooter
