/*
 * Draws two 64-bit words from one shared generator, stamps fixed bits into them and prints them as
 * text.
 */
#include "games/drag_merge/drag_and_drop/identity.hpp"

#include <fmt/format.h>

#include <random>

namespace ck::drag_merge {

Guid128 NewGuid() {
    // Seeded once, on the first call, from two device draws.
    static std::mt19937_64 generator{[] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    Guid128 g{generator(), generator()};
    // Version 4 (random) and the standard variant, as such identifiers are usually written.
    g[0] = (g[0] & ~0xF000ull) | 0x4000ull;
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
    g[1] = (g[1] & ~(0xC0ull << 56)) | (0x80ull << 56);
    return g;
}

std::string GuidText(const Guid128& guid) {
    const std::uint64_t hi = guid[0];
    const std::uint64_t lo = guid[1];
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hi >> 32, (hi >> 16) & 0xFFFF,
                       hi & 0xFFFF, lo >> 48, lo & 0xFFFFFFFFFFFFull);
}

}  // namespace ck::drag_merge
