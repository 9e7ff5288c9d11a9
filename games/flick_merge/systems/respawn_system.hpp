#pragma once
// RespawnSystem: on a spawn request, every spawn point makes one clone of its template
// `spawnPreDelay` seconds later (game time), as its child, if it is active then.
#include <vector>

#include "engine/core/routine.hpp"
#include "framework/attributes/common/settings_attributes.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::flick_merge {

class RespawnSystem : public framework::BaseSystem {
  public:
    float spawnPreDelay = 1.0f;
    framework::WiredEventEntity onSpawn;

    void Init() override;
    void Refresh();
    // On the system that initialised last; MissingReferenceError when none has.
    static void SpawnStatic();
    void Spawn();
    void SpawnObject(framework::SpawnPointAttribute& spawner);

    const std::vector<Ref<framework::SpawnPointAttribute>>& SpawnPoints() const { return _spawns; }
    static RespawnSystem* Instance() { return _instance.TryGet(); }

  private:
    Routine SpawnAfterDelay(Ref<framework::SpawnPointAttribute> spawner);

    std::vector<Ref<framework::SpawnPointAttribute>> _spawns;
    inline static Ref<RespawnSystem> _instance;
};

}  // namespace ck::flick_merge
