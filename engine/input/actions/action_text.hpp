#pragma once
// Names in action definitions (maps, actions, groups, control paths) match without regard to
// case; these are the two ways the input-action code compares them.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace ck::input_text {

inline bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

inline std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace ck::input_text
