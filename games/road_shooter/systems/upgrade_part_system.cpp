/*
 * Holds the part picked for upgrading and reports, through two events, whether an upgrade may be
 * offered. The static entry points forward to the instance stored by Init, so Init has to run
 * before them. Loading a part and raising its level both end in the same check, which keeps the
 * offer in step with the part.
 */
#include "games/road_shooter/systems/upgrade_part_system.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::road_shooter {

void UpgradePartSystem::LoadPart(const Ref<SelectableAttribute>& selectable,
                                 const Ref<UpgradeableAttribute>& upgradeable) {
    _instance->LoadCurrentPart(selectable, upgradeable);
}

void UpgradePartSystem::UpgradeSelectedPart() {
    _instance->UpgradePart();
}

void UpgradePartSystem::LoadCurrentPart(const Ref<SelectableAttribute>& selectable,
                                        const Ref<UpgradeableAttribute>& upgradeable) {
    // Has to come before the references are replaced, since it notifies the selectable still
    // stored. Loading the same part again therefore deselects and reselects it.
    DeselectPart();
    _currentSelectable = selectable;
    _currentUpgradeable = upgradeable;
    selectable->onSelected.Invoke();
    CheckUpdatePossibility();
}

void UpgradePartSystem::UpgradePart() {
    // A part replaced by its upgrade is gone after its frame: that counts as none.
    if (!_currentUpgradeable)
        return;
    _currentUpgradeable->SetPartLevel(_currentUpgradeable->PartLevel() + 1);
    CheckUpdatePossibility();
}

void UpgradePartSystem::DeselectPart() {
    if (_currentSelectable)
        _currentSelectable->onDeselected.Invoke();
}

void UpgradePartSystem::CheckUpdatePossibility() {
    // Reads the current upgradeable, so a part must be loaded first. With a cap of 3 and a price
    // of 50, level 2 with 50 money passes, while level 3 or 49 money fails.
    if (_currentUpgradeable->PartLevel() >= carSettings->Data()->maxPartLevel ||
        gameData->Data()->money < upgradePrice)
        onUpgradeNotPossible.Invoke();
    else
        onUpgradePossible.Invoke();
}

CK_REGISTER_TYPE(UpgradePartSystem, "Tarvo.Scripts.Systems.UpgradePartSystem") {
    type.Base<framework::BaseSystem>()
        .Field("carSettings", &UpgradePartSystem::carSettings)
        .Field("gameData", &UpgradePartSystem::gameData)
        .Field("upgradePrice", &UpgradePartSystem::upgradePrice)
        .Field("onUpgradePossible", &UpgradePartSystem::onUpgradePossible)
        .Field("onUpgradeNotPossible", &UpgradePartSystem::onUpgradeNotPossible)
        .Operation("UpgradePart", &UpgradePartSystem::UpgradePart)
        .Operation("DeselectPart", &UpgradePartSystem::DeselectPart)
        .Operation("CheckUpdatePossibility", &UpgradePartSystem::CheckUpdatePossibility);
}

}  // namespace ck::road_shooter
