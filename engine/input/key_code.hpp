#pragma once
// Keyboard keys. Values follow the ASCII code where a key has one, so scripts and logs
// stay readable; the rest sit above 255.
#include <optional>
#include <string>
#include <string_view>

namespace ck {

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,  // the main Enter key
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    KeypadEnter = 271,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
};

// One past the largest key value: the size of per-key tables.
inline constexpr int kKeyCodeLimit = 309;

// The registered name ("Space", "A", "LeftArrow"), or empty for an unnamed value.
std::string_view KeyCodeName(KeyCode key);
// The key of a registered name, exactly as KeyCodeName writes it.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// True for the values listed above.
bool IsValidKeyCode(KeyCode key);

}  // namespace ck
