#pragma once
// Makes every spawn area produce clones of its template at random points of its box, at the
// area's interval. Areas are found by Refresh (on creation by default); StartSpawning starts
// them all.
#include <vector>

#include "engine/core/routine.hpp"
#include "framework/attributes/common/settings_attributes.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

class SpawnAreaSystem : public BaseSystem {
  public:
    // Invoked with every clone made.
    WiredEventEntity onSpawn;

    void Init() override { Refresh(); }
    // Finds the spawn areas on the scene's active entities, replacing the previous list.
    void Refresh();
    // An area with a positive interval spawns now and then once per interval while active
    // (switching it off ends its spawning for good); any other area spawns once, now.
    // Calling it again starts a second set of routines beside the first.
    void StartSpawning();

    const std::vector<Ref<SpawnAreaAttribute>>& Spawns() const { return _spawns; }

  private:
    Routine SpawnLoop(Ref<SpawnAreaAttribute> area);
    // One clone at a random point of the area's box (around the entity's origin: the box's
    // own centre offset is not used), as a child of the area; nothing while it is inactive.
    void SpawnOnce(SpawnAreaAttribute& area);

    std::vector<Ref<SpawnAreaAttribute>> _spawns;
};

}  // namespace ck::framework
