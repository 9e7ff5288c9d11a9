#include "engine/physics/bullet_memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>

#include "engine/core/component_pool.hpp"

namespace ck::physics_detail {

namespace {

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16, "pool blocks must be 16-byte aligned");

// Sits just before each block handed to Bullet: what to give back to the pool.
struct alignas(16) BlockHeader {
    std::size_t total;   // bytes taken from the pool, header included
    std::size_t offset;  // from the start of those bytes to the block
};
static_assert(sizeof(BlockHeader) == 16);

void* Allocate(std::size_t size, int alignment) {
    const std::size_t align = alignment > 16 ? static_cast<std::size_t>(alignment) : 16;
    // Pool memory starts 16-byte aligned; a wider alignment needs room to slide forward.
    const std::size_t total = sizeof(BlockHeader) + size + (align - 16);
    auto* start = static_cast<char*>(detail::AllocateComponent(total));
    const auto address = reinterpret_cast<std::uintptr_t>(start) + sizeof(BlockHeader);
    const std::uintptr_t aligned = (address + align - 1) & ~(std::uintptr_t{align} - 1);
    auto* block = reinterpret_cast<char*>(aligned);
    auto* header = reinterpret_cast<BlockHeader*>(block) - 1;
    header->total = total;
    header->offset = static_cast<std::size_t>(block - start);
    return block;
}

void Free(void* memory) {
    if (!memory)
        return;
    auto* block = static_cast<char*>(memory);
    const BlockHeader* header = reinterpret_cast<const BlockHeader*>(block) - 1;
    detail::FreeComponent(block - header->offset, header->total);
}

}  // namespace

bool UseEnginePoolsForBullet() {
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&Allocate, &Free);
        return true;
    }();
    return installed;
}

}  // namespace ck::physics_detail
