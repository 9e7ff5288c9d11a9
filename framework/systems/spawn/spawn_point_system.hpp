#pragma once
// Makes every spawn point produce the default cube at random intervals, and offers manual
// bombs and bonuses and a prize block, each of which briefly switches a random point off.
//
// Prizes alternate between the bomb and the bonus by a draw: after every prize the next one
// is drawn (bomb when the draw is at most bombChance percent), and the draw's number is
// announced through `prefabToSpawn` and logged. The first prize is drawn the same way, just
// before it is made, since nothing has been drawn yet.
//
// Every wait is in game time. Routines belong to this system; clones are children of their
// spawn point.
#include <vector>

#include "engine/core/routine.hpp"
#include "framework/attributes/common/settings_attributes.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

class SpawnPointSystem : public BaseSystem {
  public:
    // What the points produce in their regular spawning (their own prefabToSpawn is unused).
    Ref<Entity> defaultCubePrefab;
    Ref<Entity> bombPrefab;
    Ref<Entity> bonusPrefab;
    // Percent chance that a prize draw picks the bomb.
    float bombChance = 0.0f;
    // Authored but not read.
    float bonusChance = 0.0f;
    // Invoked with the number of every prize draw.
    WiredEventFloat prefabToSpawn;
    // Invoked with every clone made.
    WiredEventEntity onSpawn;

    void Init() override { Refresh(); }
    // Finds the spawn points on the scene's active entities, replacing the previous list.
    void Refresh();
    // A point with a non-zero interval loops (wait a random time in the interval, spawn)
    // until it is found switched off; a point with (0, 0) spawns once, on the next frame.
    void StartSpawning();
    // Switches a random point off for 0.5 s and then makes the prize there; at that moment
    // another random point is switched off, and stays off.
    void SpawnExtraBlock();
    // Switches a random point off, makes the bomb there 0.3 s later and switches the point
    // on again 0.5 s after that. IndexOutOfRangeError without spawn points.
    void SpawnBombManual();
    // The same with the bonus after 0.8 s.
    void SpawnBonusManual();

    const std::vector<Ref<SpawnPointAttribute>>& Spawns() const { return _spawns; }
    // The template of the next prize (unset before the first draw).
    const Ref<Entity>& NextPrize() const { return _prefabToSpawn; }

  private:
    // A uniformly chosen spawn point; IndexOutOfRangeError when there is none.
    Ref<SpawnPointAttribute> PickPoint() const;
    Routine Looping(Ref<SpawnPointAttribute> point);
    Routine OneTime(Ref<SpawnPointAttribute> point);
    Routine Prize(Ref<SpawnPointAttribute> point);
    Routine ReEnable(Ref<SpawnPointAttribute> point);
    Routine Manual(Ref<SpawnPointAttribute> point, float wait, Ref<Entity> prefab);
    // The regular spawn: the default cube, only while the point is active.
    void SpawnOnce(SpawnPointAttribute& point);
    // Clones `prefab` at the point, as its child, whether or not the point is active.
    void SpawnAt(SpawnPointAttribute& point, const Ref<Entity>& prefab);
    void DrawPrize();

    Ref<Entity> _prefabToSpawn;
    bool _prizeDrawn = false;
    std::vector<Ref<SpawnPointAttribute>> _spawns;
};

}  // namespace ck::framework
