#pragma once
// "Did you mean" for names typed by hand: the known names closest to a wrong one, by edit
// distance with case differences counting little, so "usegravity" finds "useGravity".
#include <string>
#include <string_view>
#include <vector>

namespace ck {

// Up to `max` known names close enough to `wanted` to be what was meant, closest first.
std::vector<std::string> ClosestNames(std::string_view wanted,
                                      const std::vector<std::string>& known, std::size_t max = 3);
// "; did you mean \"a\"?" or "; did you mean \"a\" or \"b\"?"; empty when nothing is close.
std::string DidYouMean(std::string_view wanted, const std::vector<std::string>& known);
// "a, b, c" (for listing what is allowed).
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace ck
