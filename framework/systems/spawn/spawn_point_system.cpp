/*
 * Runs timed spawning at the points found by Refresh, which has to come first because the other
 * operations work from its list. Regular spawning goes from StartSpawning through one routine per
 * point to SpawnOnce, which respects the point's active flag. The prize and manual paths pick a
 * random point, switch it off and clone there through SpawnAt, which ignores the flag. The flag
 * thus keeps regular cubes away from a point while something else is due there.
 */
#include "framework/systems/spawn/spawn_point_system.hpp"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"

namespace ck::framework {

namespace {
constexpr float kPrizeDelay = 0.5f;
constexpr float kReEnableDelay = 0.5f;
constexpr float kBombDelay = 0.3f;
constexpr float kBonusDelay = 0.8f;

float RandomWait(const SpawnPointAttribute& point) {
    return Random::Range(point.spawnInterval.x, point.spawnInterval.y);
}
}  // namespace

void SpawnPointSystem::Refresh() {
    _spawns.clear();
    for (SpawnPointAttribute* point : FindObjectsOfType<SpawnPointAttribute>())
        _spawns.emplace_back(point);
}

void SpawnPointSystem::StartSpawning() {
    // Copied: a clone's listeners may call Refresh while we walk the list.
    const std::vector<Ref<SpawnPointAttribute>> spawns = _spawns;
    for (const Ref<SpawnPointAttribute>& ref : spawns) {
        const SpawnPointAttribute* point = ref.TryGet();
        if (!point)
            continue;  // destroyed since the last Refresh: no longer in the scene
        // One non-zero component is enough to loop: (0, 2) does, while (0, 0) goes to the one-time
        // routine.
        if (glm::length(point->spawnInterval) > 0.0f) {
            StartRoutine(Looping(ref));
        } else {
            StartRoutine(OneTime(ref));
        }
    }
}

Routine SpawnPointSystem::Looping(Ref<SpawnPointAttribute> point) {
    // The flag is tested here and again in SpawnOnce after the wait. A point that is off when the
    // wait ends makes no cube and its loop then stops; one switched off and on again within a
    // single wait carries on looping.
    while (point && point->active) {
        co_await WaitForSeconds{RandomWait(*point)};
        if (!point)
            co_return;
        SpawnOnce(*point);
    }
}

Routine SpawnPointSystem::OneTime(Ref<SpawnPointAttribute> point) {
    co_await WaitForSeconds{RandomWait(*point)};
    if (point)
        SpawnOnce(*point);
}

void SpawnPointSystem::SpawnOnce(SpawnPointAttribute& point) {
    if (point.active)
        SpawnAt(point, defaultCubePrefab);
}

void SpawnPointSystem::SpawnAt(SpawnPointAttribute& point, const Ref<Entity>& prefab) {
    Transform& at = *point.GetTransform();
    const Entity& original = *prefab;
    Entity* clone = Instantiate(original, at.Position(), at.Rotation(), &at);
    onSpawn.Invoke(Ref<Entity>(clone));
}

Ref<SpawnPointAttribute> SpawnPointSystem::PickPoint() const {
    const int count = static_cast<int>(_spawns.size());
    const int index = Random::Range(0, count);
    // With an empty list count is 0, so an index of 0 meets this test and throws before the vector
    // is read.
    if (index >= count) {
        throw IndexOutOfRangeError(
            fmt::format("Index {} is outside the {} spawn points found", index, count));
    }
    return _spawns[static_cast<std::size_t>(index)];
}

void SpawnPointSystem::DrawPrize() {
    const float r = Random::Value();
    // With bombChance 25 the limit is 0.25: a draw of 0.2 picks the bomb, 0.6 the bonus. The
    // template is stored before the event is invoked, so listeners already see it through
    // NextPrize.
    _prefabToSpawn = r <= bombChance / 100.0f ? bombPrefab : bonusPrefab;
    _prizeDrawn = true;
    prefabToSpawn.Invoke(r);
    Log::Info(fmt::format("chance: {}", r), this);
}

void SpawnPointSystem::SpawnExtraBlock() {
    Ref<SpawnPointAttribute> point = PickPoint();
    point->active = false;
    StartRoutine(Prize(point));
    StartRoutine(ReEnable(point));
}

Routine SpawnPointSystem::Prize(Ref<SpawnPointAttribute> point) {
    co_await WaitForSeconds{kPrizeDelay};
    PickPoint()->active = false;
    // Before the first prize nothing has been drawn, so that one draws twice: here for itself and
    // below for the next. Later prizes use the draw already waiting.
    if (!_prizeDrawn)
        DrawPrize();
    SpawnAt(*point, _prefabToSpawn);
    DrawPrize();
}

Routine SpawnPointSystem::ReEnable(Ref<SpawnPointAttribute> point) {
    co_await WaitForSeconds{kReEnableDelay};
    if (point)
        point->active = true;
}

void SpawnPointSystem::SpawnBombManual() {
    Ref<SpawnPointAttribute> point = PickPoint();
    point->active = false;
    StartRoutine(Manual(point, kBombDelay, bombPrefab));
}

void SpawnPointSystem::SpawnBonusManual() {
    Ref<SpawnPointAttribute> point = PickPoint();
    point->active = false;
    StartRoutine(Manual(point, kBonusDelay, bonusPrefab));
}

// The point stays off for the wait plus kReEnableDelay: 0.3 + 0.5 = 0.8 s for a bomb, 0.8 + 0.5 =
// 1.3 s for a bonus.
Routine SpawnPointSystem::Manual(Ref<SpawnPointAttribute> point, float wait, Ref<Entity> prefab) {
    co_await WaitForSeconds{wait};
    // Started before the clone is made, so the point is still switched on again if SpawnAt throws.
    StartRoutine(ReEnable(point));
    SpawnAt(*point, prefab);
}

CK_REGISTER_TYPE(SpawnPointSystem, "Brovik.Core.Systems.SpawnPointSystem") {
    type.Base<BaseSystem>()
        .Field("defaultCubePrefab", &SpawnPointSystem::defaultCubePrefab)
        .Field("bombPrefab", &SpawnPointSystem::bombPrefab)
        .Field("bonusPrefab", &SpawnPointSystem::bonusPrefab)
        .Field("bombChance", &SpawnPointSystem::bombChance)
        .Field("bonusChance", &SpawnPointSystem::bonusChance)
        .Field("prefabToSpawn", &SpawnPointSystem::prefabToSpawn)
        .Field("onSpawn", &SpawnPointSystem::onSpawn)
        .Operation("Init", &SpawnPointSystem::Init)
        .Operation("Refresh", &SpawnPointSystem::Refresh)
        .Operation("StartSpawning", &SpawnPointSystem::StartSpawning)
        .Operation("SpawnExtraBlock", &SpawnPointSystem::SpawnExtraBlock)
        .Operation("SpawnBombManual", &SpawnPointSystem::SpawnBombManual)
        .Operation("SpawnBonusManual", &SpawnPointSystem::SpawnBonusManual);
}

}  // namespace ck::framework
