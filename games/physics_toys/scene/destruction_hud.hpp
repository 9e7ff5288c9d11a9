#pragma once
// The mass-destruction scene's own pieces.
//
// DestructionHud: the share of broken blocks (a text and a filling bar that eases toward it),
// the taps left as dots, the level, and the win and lose panels (ShowWin is wired to the
// check's buildingDestroyed, ShowLose to buildingNotDestroyed).
//
// LevelBuilding: picks the building of the current level ("CurrentLevel" in the preference
// store, one of `buildings` in turn) before the destruction system looks for blocks, so it
// must come before the system in the scene; on its first frame it announces that level's
// tap allowance (`onLevelReady`, wired to SetMaxTapCount and Activate).
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "framework/events/wired_event.hpp"
#include "games/physics_toys/mass_destruction/building_actions.hpp"
#include "games/physics_toys/mass_destruction/destruct_system.hpp"

namespace ck::physics_toys {

class DestructionHud : public Component {
  public:
    Ref<DestructSystem> destructSystem;
    Ref<CheckForBuildingIsDestroyed> check;
    Ref<Text> percentText;
    Ref<Image> percentFill;
    Ref<Text> tapsText;
    Ref<Text> levelText;
    Ref<Entity> winPanel;
    Ref<Text> winText;
    Ref<Entity> losePanel;
    // Seconds the bar takes to catch up with the share.
    float easeTime = 0.25f;

    void Start() override;
    void Update() override;
    void ShowWin(int percent);
    void ShowLose();

    // The share of broken blocks shown, 0..100.
    float Shown() const { return _shown; }

  private:
    float _shown = 0.0f;
};

class LevelBuilding : public Component {
  public:
    std::vector<Ref<Entity>> buildings;
    // Taps allowed on each building, in the same order (3 where missing).
    std::vector<int> taps;
    framework::WiredEventInt onLevelReady;

    void Awake() override;
    void Start() override;

    int Level() const { return _level; }
    int Index() const { return _index; }

  private:
    int _level = 0;
    int _index = 0;
};

}  // namespace ck::physics_toys
