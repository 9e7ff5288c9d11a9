#pragma once
// The colours of the board's items. Two items match when their types are equal.
#include <cstdint>

namespace ck::match3 {

enum class ItemType : std::uint16_t { RED = 1, GREEN = 2, BLUE = 3, YELLOW = 4 };

// The member name ("RED" ...), or the number for a value without a name.
const char* ItemTypeName(ItemType type);

}  // namespace ck::match3
