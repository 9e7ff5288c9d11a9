#pragma once
// Where Bullet's memory comes from.

namespace ck::physics_detail {

// Sends Bullet's allocations to the engine's pools by size (engine/core/component_pool.hpp).
// Bullet makes and frees many small blocks of a few sizes — bodies, shapes, broadphase
// proxies and tree nodes, contact algorithms — and a burst of removals (a hundred merged
// items in one tick) overflows the general heap's per-size caches, so that each free went the
// slow way through the heap. Must run before Bullet allocates anything (a block from the
// old allocator would be freed through the new one); the physics module does it while the
// program starts. Returns true.
bool UseEnginePoolsForBullet();

}  // namespace ck::physics_detail
