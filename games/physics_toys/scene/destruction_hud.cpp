/*
 * Shows the progress of an attempt and picks the building to demolish. LevelBuilding chooses by
 * the stored level in Awake and announces the tap allowance in Start. DestructionHud polls the
 * destruct system and the check every frame, and its result panels stay hidden until ShowWin or
 * ShowLose is called. Unset text, panel and image references are skipped.
 */
#include "games/physics_toys/scene/destruction_hud.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/storage/preference_store.hpp"

namespace ck::physics_toys {

void DestructionHud::Start() {
    if (levelText) {
        const int level =
            PreferenceStore::Default().GetInt(CheckForBuildingIsDestroyed::kCurrentLevelKey, 0) + 1;
        levelText->SetText(fmt::format("LEVEL {}", level));
    }
    if (winPanel)
        winPanel->SetActive(false);
    if (losePanel)
        losePanel->SetActive(false);
}

void DestructionHud::Update() {
    const int total = check ? check->TotalBlocksCount() : 0;
    const int broken = destructSystem ? static_cast<int>(destructSystem->Destructed().size()) : 0;
    // This counts every broken block, whereas the check's percent leaves out the latest one: after
    // 8 of 10 the HUD heads for 80 while percent is 70. The cap covers blocks added after the
    // total was taken.
    const float share = total > 0 ? std::min(100.0f, 100.0f * broken / total) : 0.0f;
    const float dt = Time::UnscaledDeltaTime();
    // Closes a fraction of the gap each frame: from 0 toward 50 with easeTime 0.5 and frames of
    // 0.1 s it shows 10, then 18. Capping the fraction at 1 prevents overshoot on a long frame,
    // and the snap below ends an approach that would otherwise only creep closer.
    _shown += (share - _shown) * std::min(1.0f, easeTime > 0.0f ? dt / easeTime : 1.0f);
    if (std::abs(share - _shown) < 0.05f)
        _shown = share;
    if (percentText)
        percentText->SetText(fmt::format("{}%", static_cast<int>(std::lround(_shown))));
    if (percentFill)
        percentFill->SetFillAmount(_shown / 100.0f);
    if (tapsText && destructSystem)
        tapsText->SetText(fmt::format("TAPS LEFT: {}", destructSystem->TapsLeft()));
}

void DestructionHud::ShowWin(int percent) {
    if (winText)
        winText->SetText(fmt::format("DEMOLISHED {}%", percent));
    if (winPanel)
        winPanel->SetActive(true);
}

void DestructionHud::ShowLose() {
    if (losePanel)
        losePanel->SetActive(true);
}

void LevelBuilding::Awake() {
    _level = PreferenceStore::Default().GetInt(CheckForBuildingIsDestroyed::kCurrentLevelKey, 0);
    const int count = static_cast<int>(buildings.size());
    // Levels wrap around the list: with 3 buildings, level 7 gives index 1. Adding count keeps a
    // negative level in range, so -1 gives 2.
    _index = count > 0 ? ((_level % count) + count) % count : 0;
    for (int i = 0; i < count; ++i) {
        if (buildings[i])
            buildings[i]->SetActive(i == _index);
    }
}

void LevelBuilding::Start() {
    // An index beyond the end of taps falls back to 3 taps. Awake must have set _index first.
    const int allowance = _index < static_cast<int>(taps.size()) ? taps[_index] : 3;
    onLevelReady.Invoke(allowance);
}

CK_REGISTER_TYPE(DestructionHud, "Casualkit.PhysicsToys.DestructionHud") {
    type.Base<Component>()
        .Field("destructSystem", &DestructionHud::destructSystem)
        .Field("check", &DestructionHud::check)
        .Field("percentText", &DestructionHud::percentText)
        .Field("percentFill", &DestructionHud::percentFill)
        .Field("tapsText", &DestructionHud::tapsText)
        .Field("levelText", &DestructionHud::levelText)
        .Field("winPanel", &DestructionHud::winPanel)
        .Field("winText", &DestructionHud::winText)
        .Field("losePanel", &DestructionHud::losePanel)
        .Field("easeTime", &DestructionHud::easeTime)
        .Operation("ShowWin", &DestructionHud::ShowWin)
        .Operation("ShowLose", &DestructionHud::ShowLose);
}

CK_REGISTER_TYPE(LevelBuilding, "Casualkit.PhysicsToys.LevelBuilding") {
    type.Base<Component>()
        .Field("buildings", &LevelBuilding::buildings)
        .Field("taps", &LevelBuilding::taps)
        .Field("onLevelReady", &LevelBuilding::onLevelReady);
}

}  // namespace ck::physics_toys
