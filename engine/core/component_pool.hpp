#pragma once
// Where components live in memory: pools by size, filled in creation order.
//
// The frame's tick loops walk components in creation order. Left to the general heap, each
// component lands between its entity, its transform, their names and everything else made
// at the time, and a tick loop over thousands of them spends most of its time waiting for
// memory. Components of one size share a pool instead, so those made one after another sit
// side by side and the loop streams through them. Freed blocks are reused by the next
// component of that size; the pools keep their memory for the run.
//
// Builds with AddressSanitizer use the general heap, so that it still sees every misuse.
// Single-threaded, like the rest of the engine.
#include <cstddef>

namespace ck::detail {

void* AllocateComponent(std::size_t size);
void FreeComponent(void* block, std::size_t size) noexcept;

}  // namespace ck::detail
