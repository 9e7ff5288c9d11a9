#include "engine/physics/bullet_memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/core/component_pool.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CK_BULLET_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CK_BULLET_HEAP 1
#endif

namespace ck::physics_detail {

namespace {

// Builds with AddressSanitizer keep Bullet on the C heap, where it was, so that the sanitizer
// sees each block on its own and the engine's operator new counts stay the engine's.
#ifdef CK_BULLET_HEAP
void* Take(std::size_t bytes) {
    void* p = std::aligned_alloc(16, (bytes + 15) & ~std::size_t{15});
    if (!p)
        throw std::bad_alloc();
    return p;
}
void Give(void* p, std::size_t) {
    std::free(p);
}
#else
void* Take(std::size_t bytes) {
    return detail::AllocateComponent(bytes);
}
void Give(void* p, std::size_t bytes) {
    detail::FreeComponent(p, bytes);
}
#endif

// What Take's memory is aligned to at least: the pool's small blocks sit on 16 bytes, its
// large ones come from operator new, which promises only 8 on some targets (WebAssembly).
constexpr std::size_t kTakenAlign =
    __STDCPP_DEFAULT_NEW_ALIGNMENT__ < 16 ? __STDCPP_DEFAULT_NEW_ALIGNMENT__ : 16;

// Sits just before each block handed to Bullet: what to give back to the pool.
struct alignas(16) BlockHeader {
    std::size_t total;   // bytes taken from the pool, header included
    std::size_t offset;  // from the start of those bytes to the block
};
static_assert(sizeof(BlockHeader) == 16);

void* Allocate(std::size_t size, int alignment) {
    const std::size_t align = alignment > 16 ? static_cast<std::size_t>(alignment) : 16;
    // The block slides forward from just past the header to its alignment: at most
    // `align - kTakenAlign` bytes.
    const std::size_t total = sizeof(BlockHeader) + size + (align - kTakenAlign);
    auto* start = static_cast<char*>(Take(total));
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
    Give(block - header->offset, header->total);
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
