/*
 * Keeps the score of one demolition attempt and settles it once. Start takes the block total,
 * Action runs for a broken block and may win, and FixedUpdate runs the clock that Action resets
 * and may lose. Both outcomes test the same two flags, so whichever comes first shuts out the
 * other. The second action swaps one block for its broken model without touching that score.
 */
#include "games/physics_toys/mass_destruction/building_actions.hpp"

#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/storage/preference_store.hpp"

namespace ck::physics_toys {

using demos::DestructibleAttribute;

void CheckForBuildingIsDestroyed::Start() {
    _totalBlocksCount = static_cast<int>(FindObjectsOfType<DestructibleAttribute>().size());
    _currentBlocksCount = 0;
}

// With 10 blocks and a minimum of 80, the ninth call computes 8 / 10 = 80, which does not exceed
// the minimum; the tenth computes 90 and wins.
void CheckForBuildingIsDestroyed::Action() {
    // A scene without blocks has no share to reach (and no division by zero to make).
    percent = _totalBlocksCount > 0 ? static_cast<float>(_currentBlocksCount) /
                                          static_cast<float>(_totalBlocksCount) * 100.0f
                                    : 0.0f;
    _currentBlocksCount += 1;
    if (percent > static_cast<float>(minimumPercentForWin) && !_isDestroyed && !_lose) {
        endPercent = percent;
        const float limit = static_cast<float>(std::numeric_limits<int>::max());
        buildingDestroyed.Invoke(static_cast<int>(std::trunc(std::min(percent, limit))));
        PreferenceStore& prefs = PreferenceStore::Default();
        // The stored level counts from 0. LevelBuilding and the HUD read it as they start, so the
        // new value shows the next time they are loaded.
        prefs.SetInt(kCurrentLevelKey, prefs.GetInt(kCurrentLevelKey, 0) + 1);
        _isDestroyed = true;
    }
    // A broken block restarts the wait for the loss check.
    _currentTime = 0.0f;
}

void CheckForBuildingIsDestroyed::FixedUpdate() {
    if (!_countdownGoes)
        return;
    _currentTime += Time::DeltaTime();
    if (_currentTime >= secondsSinceLastDestroy && !_isDestroyed && !_lose) {
        buildingNotDestroyed.Invoke();
        _lose = true;
    }
}

// Needs Start to have found a DestructibleAttribute on the same entity.
void DestroyFracturedModel::Action() {
    DestructibleAttribute& d = *destructible;
    for (const Ref<MeshRenderer>& r : d.meshRendererList)
        Destroy(r);
    Destroy(d.rigidbody);
    Destroy(d.collider);
    d.fracturePrefab->SetActive(true);
}

CK_REGISTER_TYPE(CheckForBuildingIsDestroyed, "PhysicsToys.CheckForBuildingIsDestroyed") {
    type.Base<framework::BaseAction<>>()
        .Field("minimumPercentForWin", &CheckForBuildingIsDestroyed::minimumPercentForWin)
        .Field("secondsSinceLastDestroy", &CheckForBuildingIsDestroyed::secondsSinceLastDestroy)
        .Field("buildingDestroyed", &CheckForBuildingIsDestroyed::buildingDestroyed)
        .Field("buildingNotDestroyed", &CheckForBuildingIsDestroyed::buildingNotDestroyed)
        .Field("percent", &CheckForBuildingIsDestroyed::percent)
        .Field("endPercent", &CheckForBuildingIsDestroyed::endPercent)
        .Operation("StartCountdown", &CheckForBuildingIsDestroyed::StartCountdown);
}

CK_REGISTER_TYPE(DestroyFracturedModel, "PhysicsToys.DestroyFracturedModel") {
    type.Base<framework::BaseAction<>>().Field("destructible",
                                               &DestroyFracturedModel::destructible);
}

}  // namespace ck::physics_toys
