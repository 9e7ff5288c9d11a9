#pragma once
// Identities of items and slots: random 128-bit values. They come from a generator of their
// own so that making items does not shift the game's seeded random sequence.
#include <array>
#include <cstdint>
#include <string>

namespace ck::drag_merge {

using Guid128 = std::array<std::uint64_t, 2>;

Guid128 NewGuid();
// 32 lower-case hexadecimal digits in groups of 8-4-4-4-12, e.g.
// "3f2a9c1e-07b4-4d2e-9a61-5c0e8f7b2d10".
std::string GuidText(const Guid128& guid);
inline std::string NewGuidText() {
    return GuidText(NewGuid());
}

}  // namespace ck::drag_merge
