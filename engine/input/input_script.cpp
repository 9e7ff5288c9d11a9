#include "engine/input/input_script.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/input/input_system.hpp"
#include "engine/storage/file_io.hpp"

namespace ck {

CK_REGISTER_RECORD(TimedInputEvent, "Engine.TimedInputEvent") {
    type.Field("time", &TimedInputEvent::time).Field("event", &TimedInputEvent::event);
}

namespace {

// Times within this of a frame's time count as due in that frame (float frame deltas
// add up with rounding).
constexpr double kTimeTolerance = 1e-6;

template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    const EnumInfo* info = FindEnum(typeid(E));
    if (!info)
        return std::nullopt;
    if (const std::int64_t* v = info->ValueOf(name))
        return static_cast<E>(*v);
    return std::nullopt;
}

template <class E>
std::string EnumName(E value) {
    const EnumInfo* info = FindEnum(typeid(E));
    if (info) {
        if (const std::string* n = info->NameOf(static_cast<std::int64_t>(value)))
            return *n;
    }
    return std::to_string(static_cast<int>(value));
}

// Reads one script event, reporting problems as "event N (type): member: message".
class EventReader {
  public:
    EventReader(const Json& j, std::size_t index) : j_(j), index_(index) {}

    [[noreturn]] void Fail(const std::string& member, const std::string& message) const {
        std::string type = j_.is_object() && j_.contains("type") && j_["type"].is_string()
                               ? " (" + j_["type"].get<std::string>() + ")"
                               : "";
        throw FormatError(fmt::format("event {}{}: {}{}", index_, type,
                                      member.empty() ? "" : member + ": ", message));
    }

    void Allow(std::initializer_list<const char*> members) const {
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            const std::string& key = it.key();
            if (key == "time" || key == "type")
                continue;
            if (std::none_of(members.begin(), members.end(),
                             [&](const char* m) { return key == m; }))
                Fail(key, "unknown member for this event type");
        }
    }

    bool Has(const char* member) const { return j_.contains(member); }

    double Number(const char* member, std::optional<double> fallback = std::nullopt) const {
        auto it = j_.find(member);
        if (it == j_.end()) {
            if (fallback)
                return *fallback;
            Fail(member, "missing");
        }
        if (!it->is_number())
            Fail(member, "expected a number");
        double d = it->get<double>();
        if (!std::isfinite(d))
            Fail(member, "expected a finite number");
        return d;
    }

    int Int(const char* member, int fallback) const {
        if (!Has(member))
            return fallback;
        const Json& v = j_[member];
        if (!v.is_number_integer())
            Fail(member, "expected an integer");
        auto i = v.get<std::int64_t>();
        if (i < -1000000 || i > 1000000)
            Fail(member, "out of range");
        return static_cast<int>(i);
    }

    // Finger ids are never negative: those are the mouse buttons' in pointer routing.
    int Finger() const {
        int finger = Int("finger", 0);
        if (finger < 0)
            Fail("finger", "must not be negative");
        return finger;
    }

    Vector2 Vec(const char* member) const {
        auto it = j_.find(member);
        if (it == j_.end())
            Fail(member, "missing");
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            Fail(member, "expected [x, y]");
        double x = (*it)[0].get<double>(), y = (*it)[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y))
            Fail(member, "expected finite numbers");
        return {static_cast<float>(x), static_cast<float>(y)};
    }

    std::string String(const char* member) const {
        auto it = j_.find(member);
        if (it == j_.end())
            Fail(member, "missing");
        if (!it->is_string())
            Fail(member, "expected a string");
        return it->get<std::string>();
    }

    template <class E>
    E Enum(const char* member, const char* what, std::optional<E> fallback = std::nullopt) const {
        if (!Has(member) && fallback)
            return *fallback;
        std::string name = String(member);
        auto value = EnumFromName<E>(name);
        if (!value)
            Fail(member, fmt::format("unknown {} \"{}\"", what, name));
        return *value;
    }

  private:
    const Json& j_;
    std::size_t index_;
};

InputEvent Make(InputEventType type) {
    InputEvent e;
    e.type = type;
    return e;
}

void ReadEvent(const Json& j, std::size_t index, InputScript& script) {
    EventReader r(j, index);
    if (!j.is_object())
        r.Fail("", "expected an object");
    double time = r.Number("time");
    if (time < 0)
        r.Fail("time", "must not be negative");
    std::string type = r.String("type");
    auto add = [&](double t, const InputEvent& e) { script.Add(t, e); };
    auto duration = [&] {
        double d = r.Number("duration", 0.0);
        if (d < 0)
            r.Fail("duration", "must not be negative");
        return d;
    };

    if (type == "touchBegin" || type == "touchMove" || type == "touchEnd") {
        r.Allow({"finger", "position"});
        InputEvent e = Make(type == "touchBegin"  ? InputEventType::TouchBegin
                            : type == "touchMove" ? InputEventType::TouchMove
                                                  : InputEventType::TouchEnd);
        e.fingerId = r.Finger();
        e.position = r.Vec("position");
        add(time, e);
    } else if (type == "touchCancel") {
        r.Allow({"finger"});
        InputEvent e = Make(InputEventType::TouchCancel);
        e.fingerId = r.Finger();
        add(time, e);
    } else if (type == "tap") {
        r.Allow({"finger", "position", "duration"});
        InputEvent e = Make(InputEventType::TouchBegin);
        e.fingerId = r.Finger();
        e.position = r.Vec("position");
        double d = duration();
        add(time, e);
        e.type = InputEventType::TouchEnd;
        add(time + d, e);
    } else if (type == "drag") {
        r.Allow({"finger", "from", "to", "duration", "steps", "device", "button"});
        Vector2 from = r.Vec("from"), to = r.Vec("to");
        double d = r.Number("duration");
        if (d < 0)
            r.Fail("duration", "must not be negative");
        int steps = r.Int("steps", 10);
        if (steps < 1 || steps > 10000)
            r.Fail("steps", "must be between 1 and 10000");
        std::string device = r.Has("device") ? r.String("device") : "touch";
        bool mouse = device == "mouse";
        if (!mouse && device != "touch")
            r.Fail("device", "expected \"touch\" or \"mouse\"");
        if (!mouse && r.Has("button"))
            r.Fail("button", "only mouse drags have a button");
        int finger = r.Finger();
        int button = r.Int("button", 0);
        if (mouse && (button < 0 || button >= kMouseButtonCount))
            r.Fail("button", "expected 0, 1 or 2");
        auto at = [&](int i) {
            float f = static_cast<float>(i) / static_cast<float>(steps);
            return from + (to - from) * f;
        };
        if (mouse) {
            InputEvent move = Make(InputEventType::MouseMove);
            move.position = from;
            add(time, move);
            InputEvent down = Make(InputEventType::MouseDown);
            down.button = button;
            add(time, down);
            for (int i = 1; i <= steps; ++i) {
                move.position = at(i);
                add(time + d * i / steps, move);
            }
            InputEvent up = Make(InputEventType::MouseUp);
            up.button = button;
            add(time + d, up);
        } else {
            InputEvent e = Make(InputEventType::TouchBegin);
            e.fingerId = finger;
            e.position = from;
            add(time, e);
            e.type = InputEventType::TouchMove;
            for (int i = 1; i <= steps; ++i) {
                e.position = at(i);
                add(time + d * i / steps, e);
            }
            e.type = InputEventType::TouchEnd;
            e.position = to;
            add(time + d, e);
        }
    } else if (type == "mouseMove") {
        r.Allow({"position"});
        InputEvent e = Make(InputEventType::MouseMove);
        e.position = r.Vec("position");
        add(time, e);
    } else if (type == "mouseDown" || type == "mouseUp" || type == "click") {
        bool click = type == "click";
        if (click)
            r.Allow({"button", "position", "duration"});
        else
            r.Allow({"button", "position"});
        int button = r.Int("button", 0);
        if (button < 0 || button >= kMouseButtonCount)
            r.Fail("button", "expected 0, 1 or 2");
        if (click || r.Has("position")) {
            InputEvent move = Make(InputEventType::MouseMove);
            move.position = r.Vec("position");
            add(time, move);
        }
        InputEvent e =
            Make(type == "mouseUp" ? InputEventType::MouseUp : InputEventType::MouseDown);
        e.button = button;
        add(time, e);
        if (click) {
            e.type = InputEventType::MouseUp;
            add(time + duration(), e);
        }
    } else if (type == "scroll") {
        r.Allow({"delta"});
        InputEvent e = Make(InputEventType::Scroll);
        e.value = r.Vec("delta");
        add(time, e);
    } else if (type == "keyDown" || type == "keyUp" || type == "keyPress") {
        if (type == "keyPress")
            r.Allow({"key", "duration"});
        else
            r.Allow({"key"});
        InputEvent e = Make(type == "keyUp" ? InputEventType::KeyUp : InputEventType::KeyDown);
        e.key = r.Enum<KeyCode>("key", "key");
        if (e.key == KeyCode::None)
            r.Fail("key", "None is not a key");
        add(time, e);
        if (type == "keyPress") {
            e.type = InputEventType::KeyUp;
            add(time + duration(), e);
        }
    } else if (type == "stick") {
        r.Allow({"stick", "value"});
        InputEvent e = Make(InputEventType::StickMove);
        e.stick = r.Enum<Stick>("stick", "stick", Stick::GamepadLeft);
        e.value = r.Vec("value");
        add(time, e);
    } else if (type == "gamepadDown" || type == "gamepadUp") {
        r.Allow({"button"});
        InputEvent e =
            Make(type == "gamepadDown" ? InputEventType::GamepadDown : InputEventType::GamepadUp);
        e.gamepadButton = r.Enum<GamepadButton>("button", "gamepad button");
        add(time, e);
    } else if (type == "trigger") {
        r.Allow({"button", "value"});
        InputEvent e = Make(InputEventType::TriggerMove);
        e.gamepadButton = r.Enum<GamepadButton>("button", "trigger");
        if (e.gamepadButton != GamepadButton::LeftTrigger &&
            e.gamepadButton != GamepadButton::RightTrigger)
            r.Fail("button", "expected LeftTrigger or RightTrigger");
        e.amount = static_cast<float>(r.Number("value"));
        add(time, e);
    } else if (type == "joystickDown" || type == "joystickUp") {
        r.Allow({"button"});
        InputEvent e = Make(type == "joystickDown" ? InputEventType::JoystickDown
                                                   : InputEventType::JoystickUp);
        e.button = r.Int("button", 0);
        if (e.button < 0 || e.button >= kJoystickButtonCount)
            r.Fail("button", "expected 0..15");
        add(time, e);
    } else {
        r.Fail("type", "unknown event type \"" + type + "\"");
    }
}

Json Pair(Vector2 v) {
    return Json::array({v.x, v.y});
}

Json WriteEvent(const TimedInputEvent& te) {
    const InputEvent& e = te.event;
    Json j = Json::object();
    j["time"] = te.time;
    switch (e.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            j["type"] = e.type == InputEventType::KeyDown ? "keyDown" : "keyUp";
            j["key"] = std::string(KeyCodeName(e.key));
            break;
        case InputEventType::MouseMove:
            j["type"] = "mouseMove";
            j["position"] = Pair(e.position);
            break;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            j["type"] = e.type == InputEventType::MouseDown ? "mouseDown" : "mouseUp";
            j["button"] = e.button;
            break;
        case InputEventType::Scroll:
            j["type"] = "scroll";
            j["delta"] = Pair(e.value);
            break;
        case InputEventType::TouchBegin:
        case InputEventType::TouchMove:
        case InputEventType::TouchEnd:
            j["type"] = e.type == InputEventType::TouchBegin  ? "touchBegin"
                        : e.type == InputEventType::TouchMove ? "touchMove"
                                                              : "touchEnd";
            j["finger"] = e.fingerId;
            j["position"] = Pair(e.position);
            break;
        case InputEventType::TouchCancel:
            j["type"] = "touchCancel";
            j["finger"] = e.fingerId;
            break;
        case InputEventType::StickMove:
            j["type"] = "stick";
            j["stick"] = EnumName(e.stick);
            j["value"] = Pair(e.value);
            break;
        case InputEventType::GamepadDown:
        case InputEventType::GamepadUp:
            j["type"] = e.type == InputEventType::GamepadDown ? "gamepadDown" : "gamepadUp";
            j["button"] = EnumName(e.gamepadButton);
            break;
        case InputEventType::TriggerMove:
            j["type"] = "trigger";
            j["button"] = EnumName(e.gamepadButton);
            j["value"] = e.amount;
            break;
        case InputEventType::JoystickDown:
        case InputEventType::JoystickUp:
            j["type"] = e.type == InputEventType::JoystickDown ? "joystickDown" : "joystickUp";
            j["button"] = e.button;
            break;
    }
    return j;
}

}  // namespace

// --- InputScript ---

InputScript InputScript::FromJson(std::string_view text) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        std::size_t bracket = what.find("] ");
        throw FormatError(bracket == std::string::npos ? what : what.substr(bracket + 2));
    }
    if (!root.is_array())
        throw FormatError("an input script is a list of events");
    InputScript script;
    for (std::size_t i = 0; i < root.size(); ++i)
        ReadEvent(root[i], i, script);
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& path) {
    std::string text = ReadTextFile(path);
    try {
        return FromJson(text);
    } catch (const FormatError& e) {
        throw FormatError(path.string() + ": " + e.what());
    }
}

Json InputScript::ToJson() const {
    Json out = Json::array();
    for (const TimedInputEvent& e : events_)
        out.push_back(WriteEvent(e));
    return out;
}

std::string InputScript::ToJsonText() const {
    // One event per line: scripts are read and edited by hand.
    std::string text = "[\n";
    for (std::size_t i = 0; i < events_.size(); ++i) {
        text += "  " + WriteEvent(events_[i]).dump();
        text += i + 1 < events_.size() ? ",\n" : "\n";
    }
    text += "]\n";
    return text;
}

void InputScript::Save(const std::filesystem::path& path) const {
    WriteTextFileAtomic(path, ToJsonText());
}

void InputScript::Add(double time, const InputEvent& event) {
    auto at = std::upper_bound(events_.begin(), events_.end(), time,
                               [](double t, const TimedInputEvent& e) { return t < e.time; });
    events_.insert(at, TimedInputEvent{time, event});
}

// --- InputScriptPlayer ---

void InputScriptPlayer::Play(InputScript script) {
    script_ = std::move(script);
    next_ = 0;
    start_ = Engine::Current().GetTime().unscaledTime;
    playing_ = true;
}

void InputScriptPlayer::Stop() {
    playing_ = false;
}

void InputScriptPlayer::OnFrameStart() {
    if (!playing_)
        return;
    const double elapsed = Engine::Current().GetTime().unscaledTime - start_;
    InputSystem& input = Engine::Current().GetModule<InputSystem>();
    const auto& events = script_.Events();
    while (next_ < events.size() && events[next_].time <= elapsed + kTimeTolerance) {
        input.Feed(events[next_].event);
        ++next_;
    }
    if (next_ >= events.size())
        playing_ = false;
}

InputScriptPlayer& AttachInputScript(Engine& engine, InputScript script) {
    engine.GetModule<InputSystem>();
    InputScriptPlayer& player = engine.GetModule<InputScriptPlayer>();
    player.Play(std::move(script));
    return player;
}

InputScriptPlayer& AttachInputScript(Engine& engine, const std::filesystem::path& file) {
    return AttachInputScript(engine, InputScript::Load(file));
}

// --- InputRecorder ---

InputRecorder::InputRecorder(Engine& engine)
    : system_(&engine.GetModule<InputSystem>()),
      engine_(&engine),
      start_(engine.GetTime().unscaledTime) {
    listener_ = system_->AddAppliedListener(
        [this](const InputEvent& e) { script_.Add(engine_->GetTime().unscaledTime - start_, e); });
}

InputRecorder::~InputRecorder() {
    Stop();
}

void InputRecorder::Stop() {
    listener_.Disconnect();  // nothing to do once the input system is gone
}

}  // namespace ck
