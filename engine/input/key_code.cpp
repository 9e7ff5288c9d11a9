/*
 * Keeps one table of key names and numeric values and answers lookups in both directions from it.
 * The table is registered as an enum during static initialization and searched front to back by
 * each lookup. A key is valid exactly when its value is in the table, so a new key must be added
 * there too.
 */
#include "engine/input/key_code.hpp"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/type_registry.hpp"

namespace ck {
namespace {

std::vector<std::pair<std::string, std::int64_t>> BuildNames() {
    std::vector<std::pair<std::string, std::int64_t>> names;
    auto add = [&](std::string name, KeyCode key) {
        names.emplace_back(std::move(name), static_cast<std::int64_t>(key));
    };
    add("None", KeyCode::None);
    add("Backspace", KeyCode::Backspace);
    add("Tab", KeyCode::Tab);
    add("Return", KeyCode::Return);
    add("Escape", KeyCode::Escape);
    add("Space", KeyCode::Space);
    // Needs Alpha0 to Alpha9 to have consecutive values; the letter and function key loops need
    // the same of theirs.
    for (int i = 0; i <= 9; ++i)
        add("Alpha" + std::to_string(i),
            static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i));
    for (char c = 'A'; c <= 'Z'; ++c)
        add(std::string(1, c), static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A')));
    add("Delete", KeyCode::Delete);
    add("KeypadEnter", KeyCode::KeypadEnter);
    add("UpArrow", KeyCode::UpArrow);
    add("DownArrow", KeyCode::DownArrow);
    add("RightArrow", KeyCode::RightArrow);
    add("LeftArrow", KeyCode::LeftArrow);
    add("Insert", KeyCode::Insert);
    add("Home", KeyCode::Home);
    add("End", KeyCode::End);
    add("PageUp", KeyCode::PageUp);
    add("PageDown", KeyCode::PageDown);
    // Names start at 1 but offsets at 0: F12 is F1 + 11.
    for (int i = 1; i <= 12; ++i)
        add("F" + std::to_string(i), static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i - 1));
    add("RightShift", KeyCode::RightShift);
    add("LeftShift", KeyCode::LeftShift);
    add("RightControl", KeyCode::RightControl);
    add("LeftControl", KeyCode::LeftControl);
    add("RightAlt", KeyCode::RightAlt);
    add("LeftAlt", KeyCode::LeftAlt);
    return names;
}

// Built at the first call, so the table is ready even if another static initializer needs it
// early.
const std::vector<std::pair<std::string, std::int64_t>>& Names() {
    static const auto names = BuildNames();
    return names;
}

[[maybe_unused]] const bool registered =
    TypeRegistry::Instance().RegisterEnum<KeyCode>("Engine.KeyCode", Names());

}  // namespace

// The view points into the static table, so it outlives the call. Unlisted values give an empty
// view, which IsValidKeyCode relies on.
std::string_view KeyCodeName(KeyCode key) {
    for (const auto& [name, value] : Names()) {
        if (value == static_cast<std::int64_t>(key))
            return name;
    }
    return {};
}

// The match is case-sensitive: "A" is found, "a" is not. "None" gives KeyCode::None, not an empty
// optional.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (const auto& [n, value] : Names()) {
        if (n == name)
            return static_cast<KeyCode>(value);
    }
    return std::nullopt;
}

bool IsValidKeyCode(KeyCode key) {
    return !KeyCodeName(key).empty();
}

}  // namespace ck
