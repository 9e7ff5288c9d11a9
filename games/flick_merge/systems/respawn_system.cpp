/*
 * Answers a spawn request by starting one delayed routine for each known spawn point. Init
 * publishes the instance used by SpawnStatic and collects the points, so it must run before any
 * request. Each clone made is announced through onSpawn, which is how other components learn that
 * an item has arrived.
 */
#include "games/flick_merge/systems/respawn_system.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::flick_merge {

using framework::SpawnPointAttribute;

void RespawnSystem::Init() {
    _instance = this;
    Refresh();
}

// The list is a snapshot: spawn points created afterwards take part only once Refresh runs again.
void RespawnSystem::Refresh() {
    _spawns.clear();
    for (SpawnPointAttribute* p : FindObjectsOfType<SpawnPointAttribute>())
        _spawns.emplace_back(p);
}

void RespawnSystem::SpawnStatic() {
    RespawnSystem* system = _instance.TryGet();
    if (!system)
        throw MissingReferenceError("RespawnSystem: no respawn system has been initialised");
    system->Spawn();
}

void RespawnSystem::Spawn() {
    for (const Ref<SpawnPointAttribute>& spawner : _spawns)
        StartRoutine(SpawnAfterDelay(spawner));
}

// The reference is taken by value so that the routine owns its copy across the wait; one into
// _spawns would dangle if Refresh cleared the list meanwhile.
Routine RespawnSystem::SpawnAfterDelay(Ref<SpawnPointAttribute> spawner) {
    co_await WaitForSeconds{spawnPreDelay};
    // The spawn point may have been destroyed during the wait, in which case nothing is made.
    if (SpawnPointAttribute* p = spawner.TryGet())
        SpawnObject(*p);
}

void RespawnSystem::SpawnObject(SpawnPointAttribute& spawner) {
    // An inactive point makes no clone and raises no onSpawn, also when SpawnObject is called
    // directly.
    if (!spawner.active)
        return;
    Transform& at = *spawner.GetTransform();
    Entity* clone = Instantiate(*spawner.prefabToSpawn, at.Position(), at.Rotation(), &at);
    onSpawn.Invoke(Ref<Entity>(clone));
}

CK_REGISTER_TYPE(RespawnSystem, "Nerrin.Systems.RespawnSystem") {
    type.Base<framework::BaseSystem>()
        .Field("spawnPreDelay", &RespawnSystem::spawnPreDelay)
        .Field("onSpawn", &RespawnSystem::onSpawn)
        .Operation("Init", &RespawnSystem::Init)
        .Operation("Refresh", &RespawnSystem::Refresh)
        .Operation("Spawn", &RespawnSystem::Spawn);
}

}  // namespace ck::flick_merge
