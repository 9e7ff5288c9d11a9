#include "engine/core/component_pool.hpp"

#include <cstdint>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CK_POOL_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CK_POOL_OFF 1
#endif

namespace ck::detail {

#ifndef CK_POOL_OFF
namespace {

constexpr std::size_t kGrain = 16;      // block sizes are multiples of this
constexpr std::size_t kLargest = 2048;  // larger components use the general heap
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    // Freed blocks are reused first in, first out: scenes free their components in
    // creation order, and the next scene's then fill memory in the same ascending order.
    FreeBlock* free = nullptr;
    FreeBlock* last = nullptr;
    char* next = nullptr;  // the unused rest of the newest chunk
    char* end = nullptr;
};

struct Pools {
    SizeClass classes[kLargest / kGrain + 1];
};

Pools& ThePools() {
    // Never destroyed: components with static storage may be freed at exit.
    static Pools* pools = new Pools;
    return *pools;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain;
}

}  // namespace

void* AllocateComponent(std::size_t size) {
    if (size == 0 || size > kLargest)
        return ::operator new(size);
    SizeClass& c = ThePools().classes[ClassOf(size)];
    if (FreeBlock* block = c.free) {
        c.free = block->next;
        if (!c.free)
            c.last = nullptr;
        return block;
    }
    const std::size_t blockSize = ClassOf(size) * kGrain;
    if (static_cast<std::size_t>(c.end - c.next) < blockSize) {
        // A fresh chunk; the rest of the old one (less than a block) is left unused.
        const std::size_t bytes = blockSize > kChunkBytes / 8 ? blockSize * 8 : kChunkBytes;
        c.next = static_cast<char*>(::operator new (bytes, std::align_val_t{kGrain}));
        c.end = c.next + bytes;
    }
    void* block = c.next;
    c.next += blockSize;
    return block;
}

void FreeComponent(void* block, std::size_t size) noexcept {
    if (!block)
        return;
    if (size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    SizeClass& c = ThePools().classes[ClassOf(size)];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = nullptr;
    if (c.last)
        c.last->next = b;
    else
        c.free = b;
    c.last = b;
}

#else

void* AllocateComponent(std::size_t size) {
    return ::operator new(size);
}

void FreeComponent(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

#endif

}  // namespace ck::detail
