#pragma once
// Upgrading the selected part: tapping a part loads it here; the verdict of each check says
// whether the scene offers the upgrade (below the level cap and money at upgradePrice).
// The upgrade itself checks neither and costs nothing.
#include "engine/core/object.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/events/wired_event.hpp"
#include "games/road_shooter/attributes/part_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"

namespace ck::road_shooter {

class UpgradePartSystem : public framework::BaseSystem {
  public:
    Ref<CarSettings> carSettings;
    Ref<GameData> gameData;
    int upgradePrice = 0;
    framework::WiredEvent<> onUpgradePossible;
    framework::WiredEvent<> onUpgradeNotPossible;

    void Init() override { _instance = this; }

    static void LoadPart(const Ref<SelectableAttribute>& selectable,
                         const Ref<UpgradeableAttribute>& upgradeable);
    static void UpgradeSelectedPart();
    static UpgradePartSystem* Instance() { return _instance.TryGet(); }

    // Deselects the last part, selects this one (onSelected) and checks it.
    void LoadCurrentPart(const Ref<SelectableAttribute>& selectable,
                         const Ref<UpgradeableAttribute>& upgradeable);
    // Nothing without a current part; otherwise its level + 1, then the check.
    void UpgradePart();
    // The current selectable's onDeselected; the current references stay.
    void DeselectPart();
    void CheckUpdatePossibility();

    const Ref<SelectableAttribute>& CurrentSelectable() const { return _currentSelectable; }
    const Ref<UpgradeableAttribute>& CurrentUpgradeable() const { return _currentUpgradeable; }

  private:
    static inline Ref<UpgradePartSystem> _instance;
    Ref<SelectableAttribute> _currentSelectable;
    Ref<UpgradeableAttribute> _currentUpgradeable;
};

}  // namespace ck::road_shooter
