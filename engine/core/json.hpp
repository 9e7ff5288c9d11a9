#pragma once
// The engine's JSON value: insertion-ordered so that files keep declaration order.
#include <nlohmann/json.hpp>

namespace ck {
using Json = nlohmann::ordered_json;
}
