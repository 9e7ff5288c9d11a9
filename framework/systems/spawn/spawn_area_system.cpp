#include "framework/systems/spawn/spawn_area_system.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/primitive_colliders.hpp"

namespace ck::framework {

void SpawnAreaSystem::Refresh() {
    _spawns.clear();
    for (SpawnAreaAttribute* area : FindObjectsOfType<SpawnAreaAttribute>())
        _spawns.emplace_back(area);
}

void SpawnAreaSystem::StartSpawning() {
    // Copied: a clone's listeners may call Refresh while we walk the list.
    const std::vector<Ref<SpawnAreaAttribute>> spawns = _spawns;
    for (const Ref<SpawnAreaAttribute>& ref : spawns) {
        SpawnAreaAttribute* area = ref.TryGet();
        if (!area)
            continue;  // destroyed since the last Refresh: no longer in the scene
        if (area->spawnInterval > 0.0f) {
            // A routine that fails (no template) ends alone, logged; the others go on.
            Engine::Guard(this, [&] { StartRoutine(SpawnLoop(ref)); });
        } else {
            // A plain call: a failure ends this call, as any failed call does.
            SpawnOnce(*area);
        }
    }
}

Routine SpawnAreaSystem::SpawnLoop(Ref<SpawnAreaAttribute> area) {
    // An area destroyed meanwhile simply stops spawning.
    while (area && area->active) {
        SpawnOnce(*area);
        co_await WaitForSeconds{area ? area->spawnInterval : 0.0f};
    }
}

void SpawnAreaSystem::SpawnOnce(SpawnAreaAttribute& area) {
    if (!area.active)
        return;
    Transform& at = *area.GetTransform();
    const Vector3 half = area.GetBoxCollider()->GetBounds().extents;
    // Three draws, in this order.
    Vector3 offset;
    offset.x = Random::Range(-half.x, half.x);
    offset.y = Random::Range(-half.y, half.y);
    offset.z = Random::Range(-half.z, half.z);
    const Entity& prefab = *area.prefabToSpawn;
    Entity* clone = Instantiate(prefab, at.Position() + offset, at.Rotation(), &at);
    onSpawn.Invoke(Ref<Entity>(clone));
}

CK_REGISTER_TYPE(SpawnAreaSystem, "Brovik.Core.Systems.SpawnAreaSystem") {
    type.Base<BaseSystem>()
        .Field("onSpawn", &SpawnAreaSystem::onSpawn)
        .Operation("Init", &SpawnAreaSystem::Init)
        .Operation("Refresh", &SpawnAreaSystem::Refresh)
        .Operation("StartSpawning", &SpawnAreaSystem::StartSpawning);
}

}  // namespace ck::framework
