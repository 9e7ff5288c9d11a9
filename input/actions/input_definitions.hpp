#pragma once
// The definition texts of the two action sets, compiled into the program so that it does
// not depend on the working folder to find them.
#include <string_view>

namespace ck::input {

extern const std::string_view kMainInputDefinition;
extern const std::string_view kPlayerInputDefinition;

}  // namespace ck::input
