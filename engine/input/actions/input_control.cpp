/*
 * Turns control paths such as <Gamepad>/leftStick/up into ControlRef values and reads a
 * ControlRef's current value from the input devices. ParseControlPath splits off the device,
 * lower-cases the remainder and hands its parts to that device's parser, which fills in source,
 * index, part and type. ReadControl later switches on the source and shapes what the device
 * reports into an InputValue. The two halves meet only in the ControlRef, so the part numbers and
 * indices written while parsing must keep the meaning that reading gives them.
 */
#include "engine/input/actions/input_control.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/type_registry.hpp"
#include "engine/input/actions/action_text.hpp"
#include "engine/input/input_system.hpp"

namespace ck {

// Uses the same spellings as ControlTypeName below; a control type added to the enum needs an
// entry here and a case there.
CK_REGISTER_ENUM(InputControlType, "Engine.InputControlType",
                 {{"Button", 0}, {"Axis", 1}, {"Vector2", 2}});
// For Button and Axis values the number is in v.x and v.y stays 0; only Vector2 uses both.
CK_REGISTER_RECORD(InputValue, "Engine.InputValue") {
    type.Field("type", &InputValue::type).Field("v", &InputValue::v);
}

namespace {

using input_text::Lower;

using Source = ControlRef::Source;

// Keeps empty pieces: "a//b" gives "a", "", "b", and an empty string gives one empty piece. The
// result therefore has at least one element, which lets the device parsers read rest[0] without
// checking.
std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(sep, start);
        parts.emplace_back(s.substr(start, at == std::string_view::npos ? s.npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    return parts;
}

// One row of the name table. Where alt is not None, either key holds the control down, as with
// "shift" for the left and right keys.
struct KeyName {
    const char* name;
    KeyCode key;
    KeyCode alt;
};

// Keyboard control names (compared without case).
const std::vector<KeyName>& KeyNames() {
    // Built on the first call and shared afterwards. Names must be written in lower case, because
    // ParseKeyboard compares them exactly with text that is already lower-cased.
    static const std::vector<KeyName> names = [] {
        std::vector<KeyName> n = {
            {"space", KeyCode::Space, KeyCode::None},
            {"enter", KeyCode::Return, KeyCode::None},
            {"numpadenter", KeyCode::KeypadEnter, KeyCode::None},
            {"escape", KeyCode::Escape, KeyCode::None},
            {"tab", KeyCode::Tab, KeyCode::None},
            {"backspace", KeyCode::Backspace, KeyCode::None},
            {"delete", KeyCode::Delete, KeyCode::None},
            {"insert", KeyCode::Insert, KeyCode::None},
            {"home", KeyCode::Home, KeyCode::None},
            {"end", KeyCode::End, KeyCode::None},
            {"pageup", KeyCode::PageUp, KeyCode::None},
            {"pagedown", KeyCode::PageDown, KeyCode::None},
            {"uparrow", KeyCode::UpArrow, KeyCode::None},
            {"downarrow", KeyCode::DownArrow, KeyCode::None},
            {"leftarrow", KeyCode::LeftArrow, KeyCode::None},
            {"rightarrow", KeyCode::RightArrow, KeyCode::None},
            {"leftshift", KeyCode::LeftShift, KeyCode::None},
            {"rightshift", KeyCode::RightShift, KeyCode::None},
            {"shift", KeyCode::LeftShift, KeyCode::RightShift},
            {"leftctrl", KeyCode::LeftControl, KeyCode::None},
            {"rightctrl", KeyCode::RightControl, KeyCode::None},
            {"ctrl", KeyCode::LeftControl, KeyCode::RightControl},
            {"leftalt", KeyCode::LeftAlt, KeyCode::None},
            {"rightalt", KeyCode::RightAlt, KeyCode::None},
            {"alt", KeyCode::LeftAlt, KeyCode::RightAlt},
        };
        return n;
    }();
    return names;
}

// Computes the key codes of letters, digits and function keys by offset, so these need no rows in
// KeyNames. This relies on A to Z, Alpha0 to Alpha9 and F1 to F12 each being consecutive in
// KeyCode; "c" becomes A + 2. Expects lower-case input.
std::optional<KeyCode> LetterOrDigit(const std::string& name) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
    // Both "5" and "digit5" give Alpha0 + 5. The numpad digits are not reachable by these names.
    std::string digit = name;
    if (digit.rfind("digit", 0) == 0)
        digit = digit.substr(5);
    if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (digit[0] - '0'));
    // A lone "f" has already returned as a letter, so at least one character follows here.
    if (name.size() >= 2 && name[0] == 'f') {
        std::string n = name.substr(1);
        if (std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            int f = std::stoi(n);
            // "f12" gives F1 + 11, while "f0" and "f13" fall through to no key.
            if (f >= 1 && f <= 12)
                return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1);
        }
    }
    return std::nullopt;
}

// "x", "y" (axes) or "up", "down", "left", "right" (buttons) of a vector control.
bool ApplyVectorPart(ControlRef& c, const std::string& part, bool directions) {
    // The position in this array is the part number stored in the ControlRef and decoded by
    // Part(), so the order here and the cases there must change together.
    static const char* kParts[] = {"x", "y", "up", "down", "left", "right"};
    for (int i = 0; i < 6; ++i) {
        if (part == kParts[i]) {
            // Controls without directions, such as the mouse position, still offer x and y; "up"
            // on them makes the whole path fail.
            if (i >= 2 && !directions)
                return false;
            c.part = i;
            // x and y can be negative and are axes; the four directions read as zero or more and
            // are buttons.
            c.type = i < 2 ? InputControlType::Axis : InputControlType::Button;
            return true;
        }
    }
    return false;
}

// Parses "<rest>" after the device: a vector control, optionally with one part.
bool VectorControl(ControlRef& c, Source source, const std::vector<std::string>& rest,
                   bool directions) {
    c.source = source;
    c.type = InputControlType::Vector2;
    // rest[0] is the control's own name, so a single element means the whole vector; part is then
    // left as ControlRef initialises it, and ApplyVectorPart alone sets it.
    if (rest.size() == 1)
        return true;
    return rest.size() == 2 && ApplyVectorPart(c, rest[1], directions);
}

// Fills c before judging the path, so c may be changed even when the result is false.
// ParseControlPath discards c in that case. A button has no parts, so <Mouse>/leftButton/x is
// refused.
bool Button(ControlRef& c, Source source, int index, const std::vector<std::string>& rest) {
    c.source = source;
    c.index = index;
    c.type = InputControlType::Button;
    return rest.size() == 1;
}

bool ParseKeyboard(ControlRef& c, const std::vector<std::string>& rest) {
    if (rest.size() != 1)
        return false;
    const std::string& name = rest[0];
    if (name == "anykey") {
        c.source = Source::AnyKey;
        c.type = InputControlType::Button;
        return true;
    }
    // Tried before the table, which holds only names that cannot be computed by offset.
    if (auto key = LetterOrDigit(name))
        return Button(c, Source::Key, static_cast<int>(*key), rest);
    for (const KeyName& k : KeyNames()) {
        if (name == k.name) {
            // The result can be ignored because rest was already checked to have exactly one
            // element.
            Button(c, Source::Key, static_cast<int>(k.key), rest);
            if (k.alt != KeyCode::None)
                c.index2 = static_cast<int>(k.alt);
            return true;
        }
    }
    return false;
}

// Button indices 0, 1 and 2 stand for left, right and middle, and ReadControl uses them directly
// to index the held buttons. "press" is another name for the left button.
bool ParseMouse(ControlRef& c, const std::vector<std::string>& rest) {
    const std::string& name = rest[0];
    if (name == "position")
        return VectorControl(c, Source::MousePosition, rest, false);
    if (name == "delta")
        return VectorControl(c, Source::MouseDelta, rest, false);
    if (name == "scroll")
        return VectorControl(c, Source::MouseScroll, rest, true);
    if (name == "leftbutton" || name == "press")
        return Button(c, Source::MouseButton, 0, rest);
    if (name == "rightbutton")
        return Button(c, Source::MouseButton, 1, rest);
    if (name == "middlebutton")
        return Button(c, Source::MouseButton, 2, rest);
    return false;
}

// position / delta / press of a touch (or of the pointer).
bool TouchControl(ControlRef& c, const std::string& name, const std::vector<std::string>& rest,
                  bool pointer) {
    if (name == "position")
        return VectorControl(c, pointer ? Source::PointerPosition : Source::TouchPosition, rest,
                             false);
    // Unlike the mouse delta, this one accepts directions, so <Touchscreen>/delta/left is valid
    // and <Mouse>/delta/left is not.
    if (name == "delta")
        return VectorControl(c, pointer ? Source::PointerDelta : Source::TouchDelta, rest, true);
    // Passes the index already in c back to Button, so the caller must have chosen the touch
    // before calling.
    if (name == "press")
        return Button(c, pointer ? Source::PointerPress : Source::TouchPress, c.index, rest);
    return false;
}

// Accepts a control of the primary touch directly or after "primarytouch", and one of a given
// finger after "touch" and its number. For touch2/position/x it sets index 2, drops the first
// element and parses position/x. Takes rest by value because it removes that element.
bool ParseTouchscreen(ControlRef& c, std::vector<std::string> rest) {
    c.index = -1;  // the primary touch
    const std::string& first = rest[0];
    // The length test keeps a bare "touch" from counting as a numbered one, since all_of is true
    // for an empty range.
    bool touchN =
        first.rfind("touch", 0) == 0 && first.size() > 5 &&
        std::all_of(first.begin() + 5, first.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (first == "primarytouch" || touchN) {
        if (touchN) {
            // At most four digits, up to "touch9999", so the conversion below cannot overflow an
            // int.
            if (first.size() > 9)
                return false;
            c.index = std::stoi(first.substr(5));
        }
        // A touch on its own is not a control; something must follow it. The number is read before
        // the erase because first refers to rest[0], which the erase replaces.
        if (rest.size() < 2)
            return false;
        rest.erase(rest.begin());
    }
    int finger = c.index;
    bool ok = TouchControl(c, rest[0], rest, false);
    c.index = finger;
    return ok;
}

bool ParseGamepad(ControlRef& c, const std::vector<std::string>& rest) {
    const std::string& name = rest[0];
    if (name == "leftstick")
        return VectorControl(c, Source::GamepadLeftStick, rest, true);
    if (name == "rightstick")
        return VectorControl(c, Source::GamepadRightStick, rest, true);
    if (name == "dpad")
        return VectorControl(c, Source::GamepadDpad, rest, true);
    // Triggers are axes, not buttons, and index 0 or 1 picks left or right in ReadControl.
    if (name == "lefttrigger" || name == "righttrigger") {
        c.source = Source::GamepadTrigger;
        c.index = name == "lefttrigger" ? 0 : 1;
        c.type = InputControlType::Axis;
        return rest.size() == 1;
    }
    struct Named {
        const char* name;
        GamepadButton button;
    };
    static const Named kButtons[] = {
        {"buttonsouth", GamepadButton::South},
        {"buttoneast", GamepadButton::East},
        {"buttonwest", GamepadButton::West},
        {"buttonnorth", GamepadButton::North},
        {"leftshoulder", GamepadButton::LeftShoulder},
        {"rightshoulder", GamepadButton::RightShoulder},
        {"start", GamepadButton::Start},
        {"select", GamepadButton::Select},
        {"leftstickpress", GamepadButton::LeftStickPress},
        {"rightstickpress", GamepadButton::RightStickPress},
    };
    // Stick presses are names of their own here, separate from the stick vectors above:
    // "leftstickpress", not leftstick/press.
    for (const Named& b : kButtons) {
        if (name == b.name)
            return Button(c, Source::GamepadButton, static_cast<int>(b.button), rest);
    }
    return false;
}

// The trigger is button 0, so numbered buttons begin at "button1".
bool ParseJoystick(ControlRef& c, const std::vector<std::string>& rest) {
    const std::string& name = rest[0];
    if (name == "stick")
        return VectorControl(c, Source::JoystickStick, rest, true);
    if (name == "trigger")
        return Button(c, Source::JoystickButton, 0, rest);
    // One or two digits are allowed, which bounds the number before conversion. The range check
    // then keeps the index below kJoystickButtonCount, as ReadControl indexes the held buttons
    // without checking.
    if (name.rfind("button", 0) == 0 && name.size() > 6 && name.size() <= 8 &&
        std::all_of(name.begin() + 6, name.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        int n = std::stoi(name.substr(6));
        if (n >= 1 && n < kJoystickButtonCount)
            return Button(c, Source::JoystickButton, n, rest);
    }
    return false;
}

// Directions are the non-negative halves of an axis, with positive y as up. For (-0.4, 0.7), up
// gives 0.7, left gives 0.4, and down and right give 0.
float Part(Vector2 v, int part) {
    switch (part) {
        case 0:
            return v.x;
        case 1:
            return v.y;
        case 2:
            return std::max(v.y, 0.0f);
        case 3:
            return std::max(-v.y, 0.0f);
        case 4:
            return std::max(-v.x, 0.0f);
        case 5:
            return std::max(v.x, 0.0f);
        default:
            return 0.0f;
    }
}

// A negative part means the whole vector. Otherwise the chosen component goes into v.x with the
// type set by ApplyVectorPart, so a direction typed as Button can still carry a fraction such as
// 0.4.
InputValue Vector(const ControlRef& c, Vector2 v) {
    if (c.part < 0)
        return InputValue{InputControlType::Vector2, v};
    return InputValue{c.type, {Part(v, c.part), 0.0f}};
}

InputValue Scalar(const ControlRef& c, float f) {
    return InputValue{c.type, {f, 0.0f}};
}

// A negative finger asks for the primary touch. The result can be null, and the callers then
// report zero or not pressed.
const Touch* TouchOf(const InputSystem& s, int finger) {
    return finger < 0 ? s.PrimaryTouch() : s.FindTouch(finger);
}

}  // namespace

const char* ControlTypeName(InputControlType type) {
    switch (type) {
        case InputControlType::Button:
            return "Button";
        case InputControlType::Axis:
            return "Axis";
        case InputControlType::Vector2:
            return "Vector2";
    }
    return "";
}

float InputValue::Magnitude() const {
    return type == InputControlType::Vector2 ? glm::length(v) : std::fabs(v.x);
}

// Compares without case, and the angle brackets are part of the match: "<Mouse>" is recognised,
// "Mouse" is not.
std::optional<DeviceLayout> ParseDeviceLayout(std::string_view devicePath) {
    std::string p = Lower(devicePath);
    if (p == "<keyboard>")
        return DeviceLayout::Keyboard;
    if (p == "<mouse>")
        return DeviceLayout::Mouse;
    if (p == "<touchscreen>")
        return DeviceLayout::Touchscreen;
    if (p == "<gamepad>")
        return DeviceLayout::Gamepad;
    if (p == "<joystick>")
        return DeviceLayout::Joystick;
    if (p == "<pointer>")
        return DeviceLayout::Pointer;
    return std::nullopt;
}

// Pointer is the one layout that covers two device types, so a pointer binding matches both a
// mouse and a touchscreen.
bool LayoutMatches(DeviceLayout layout, DeviceType type) {
    switch (layout) {
        case DeviceLayout::Keyboard:
            return type == DeviceType::Keyboard;
        case DeviceLayout::Mouse:
            return type == DeviceType::Mouse;
        case DeviceLayout::Touchscreen:
            return type == DeviceType::Touchscreen;
        case DeviceLayout::Gamepad:
            return type == DeviceType::Gamepad;
        case DeviceLayout::Joystick:
            return type == DeviceType::Joystick;
        case DeviceLayout::Pointer:
            return type == DeviceType::Mouse || type == DeviceType::Touchscreen;
    }
    return false;
}

// Writes error only on failure and leaves it alone on success, so callers should test the returned
// optional. The messages quote the path as written, not its lower-cased form.
std::optional<ControlRef> ParseControlPath(std::string_view path, std::string& error) {
    std::size_t close = path.find('>');
    if (path.empty() || path[0] != '<' || close == std::string_view::npos) {
        error = "control path \"" + std::string(path) +
                "\" must start with a device, e.g. <Keyboard>/space";
        return std::nullopt;
    }
    // The device keeps its brackets, as ParseDeviceLayout expects: <Keyboard>/space splits into
    // "<Keyboard>" and "/space".
    std::string_view device = path.substr(0, close + 1);
    auto layout = ParseDeviceLayout(device);
    if (!layout) {
        error = "unknown device " + std::string(device) + " in control path \"" +
                std::string(path) + "\"";
        return std::nullopt;
    }
    std::string_view rest = path.substr(close + 1);
    // Needs the slash and at least one character after it.
    if (rest.size() < 2 || rest[0] != '/') {
        error = "control path \"" + std::string(path) + "\" names no control";
        return std::nullopt;
    }
    // Lower-casing once here is what makes control names case-insensitive; the parsers compare
    // exactly.
    std::vector<std::string> parts = Split(Lower(rest.substr(1)), '/');
    ControlRef c;
    c.layout = *layout;
    bool ok = false;
    switch (*layout) {
        case DeviceLayout::Keyboard:
            ok = ParseKeyboard(c, parts);
            break;
        case DeviceLayout::Mouse:
            ok = ParseMouse(c, parts);
            break;
        case DeviceLayout::Touchscreen:
            ok = ParseTouchscreen(c, parts);
            break;
        case DeviceLayout::Gamepad:
            ok = ParseGamepad(c, parts);
            break;
        case DeviceLayout::Joystick:
            ok = ParseJoystick(c, parts);
            break;
        case DeviceLayout::Pointer:
            // TouchControl passes this index on for a press; ReadControl does not use it for the
            // pointer sources.
            c.index = -1;
            ok = TouchControl(c, parts[0], parts, true);
            break;
    }
    if (!ok) {
        error = "unknown control \"" + std::string(rest.substr(1)) + "\" of " + std::string(device);
        return std::nullopt;
    }
    return c;
}

// Buttons and keys read as 1 or 0, triggers and vectors as the device reports them. The type of
// the result follows the ControlRef, except that a whole vector is always Vector2.
InputValue ReadControl(const InputSystem& s, const ControlRef& c) {
    switch (c.source) {
        case Source::Key: {
            // The bounds test keeps the lookup inside the key set and makes an index of 0 or less
            // count as not held. index2 is set by the parser only for names with two keys, so
            // "ctrl" reads 1 while either side is down.
            auto held = [&](int k) {
                return k > 0 && k < kKeyCodeLimit &&
                       s.Keyboard().keys.held[static_cast<std::size_t>(k)];
            };
            return Scalar(c, held(c.index) || held(c.index2) ? 1.0f : 0.0f);
        }
        case Source::AnyKey:
            return Scalar(c, s.Keyboard().keys.held.any() ? 1.0f : 0.0f);
        case Source::MousePosition:
            return Vector(c, s.Mouse().position);
        case Source::MouseDelta:
            return Vector(c, s.Mouse().delta);
        case Source::MouseScroll:
            return Vector(c, s.Mouse().scroll);
        case Source::MouseButton:
            return Scalar(c,
                          s.Mouse().buttons.held[static_cast<std::size_t>(c.index)] ? 1.0f : 0.0f);
        case Source::TouchPosition: {
            // Looked up on each read, since the touch may have ended; without one, position and
            // delta both read (0, 0).
            const Touch* t = TouchOf(s, c.index);
            return Vector(c, t ? t->position : Vector2{0.0f, 0.0f});
        }
        case Source::TouchDelta: {
            const Touch* t = TouchOf(s, c.index);
            return Vector(c, t ? t->deltaPosition : Vector2{0.0f, 0.0f});
        }
        case Source::TouchPress: {
            const Touch* t = TouchOf(s, c.index);
            return Scalar(c, t && t->IsActive() ? 1.0f : 0.0f);
        }
        case Source::PointerPosition:
            return Vector(c, s.PointerPosition());
        case Source::PointerDelta:
            return Vector(c, s.PointerDelta());
        case Source::PointerPress:
            return Scalar(c, s.PointerPressed() ? 1.0f : 0.0f);
        case Source::GamepadLeftStick:
            return Vector(c, s.StickControlValue(Stick::GamepadLeft));
        case Source::GamepadRightStick:
            return Vector(c, s.StickControlValue(Stick::GamepadRight));
        case Source::GamepadDpad:
            return Vector(c, s.Gamepad().Dpad());
        case Source::GamepadButton:
            return Scalar(
                c, s.Gamepad().buttons.held[static_cast<std::size_t>(c.index)] ? 1.0f : 0.0f);
        case Source::GamepadTrigger:
            return Scalar(c, c.index == 0 ? s.Gamepad().leftTrigger : s.Gamepad().rightTrigger);
        case Source::JoystickStick:
            return Vector(c, s.StickControlValue(Stick::Joystick));
        case Source::JoystickButton:
            return Scalar(
                c, s.Joystick().buttons.held[static_cast<std::size_t>(c.index)] ? 1.0f : 0.0f);
    }
    // A source that matches no case reads as zero of the control's own type.
    return InputValue::Zero(c.type);
}

}  // namespace ck
