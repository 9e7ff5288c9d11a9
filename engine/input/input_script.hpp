#pragma once
// Input scripts: timed input events that drive any scene headless (casualkit run --input)
// and replay exactly. A script is a JSON list; times are seconds of unscaled (real-clock)
// time since the script started:
//
//   [
//     {"time": 0.0, "type": "touchBegin", "finger": 0, "position": [100, 200]},
//     {"time": 0.1, "type": "touchMove",  "finger": 0, "position": [140, 200]},
//     {"time": 0.2, "type": "touchEnd",   "finger": 0, "position": [140, 200]},
//     {"time": 0.5, "type": "drag", "from": [10, 10], "to": [200, 10], "duration": 0.5,
//      "steps": 10},
//     {"time": 1.2, "type": "click", "position": [320, 240]},
//     {"time": 1.5, "type": "keyDown", "key": "Space"},
//     {"time": 1.6, "type": "keyUp", "key": "Space"},
//     {"time": 2.0, "type": "stick", "stick": "Joystick", "value": [1, 0]}
//   ]
//
// Event types (optional members with their defaults):
//   touchBegin, touchMove, touchEnd  finger (0), position
//   touchCancel                      finger (0)
//   tap                              finger (0), position, duration (0)
//   drag                             from, to, duration, steps (10), finger (0),
//                                    device ("touch" or "mouse"), button (0, mouse only)
//   mouseMove                        position
//   mouseDown, mouseUp               button (0), position (optional: moves first)
//   click                            position, button (0), duration (0)
//   scroll                           delta
//   keyDown, keyUp                   key (a KeyCode name: "Space", "A", "LeftArrow", ...)
//   keyPress                         key, duration (0)
//   stick                            stick ("GamepadLeft", "GamepadRight", "Joystick";
//                                    default GamepadLeft), value
//   gamepadDown, gamepadUp           button (a GamepadButton name: "South", "Start", ...)
//   trigger                          button ("LeftTrigger" or "RightTrigger"), value
//   joystickDown, joystickUp         button (0..15; 0 is the trigger)
// Taps, drags, clicks and key presses expand into the plain events. Events at the same
// time keep the order of the file. A press and release that land in the same frame show
// as down in that frame and up in the next (see InputSystem).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/connection.hpp"
#include "engine/core/engine_module.hpp"
#include "engine/core/json.hpp"
#include "engine/input/input_event.hpp"

namespace ck {

class Engine;
class InputSystem;

struct TimedInputEvent {
    double time = 0.0;
    InputEvent event;
    bool operator==(const TimedInputEvent&) const = default;
};

class InputScript {
  public:
    // FormatError naming the event and member at fault ("event 3 (drag): steps: ...").
    static InputScript FromJson(std::string_view text);
    // IoError when unreadable; FormatError messages start with the file's path.
    static InputScript Load(const std::filesystem::path& path);

    // The plain events, one JSON object each (compound events come out expanded).
    Json ToJson() const;
    std::string ToJsonText() const;
    // Whole-file atomic write.
    void Save(const std::filesystem::path& path) const;

    // Adds an event, keeping time order (after events of the same time).
    void Add(double time, const InputEvent& event);
    const std::vector<TimedInputEvent>& Events() const { return events_; }
    bool Empty() const { return events_.empty(); }
    // The time of the last event (0 for an empty script).
    double Duration() const { return events_.empty() ? 0.0 : events_.back().time; }

  private:
    std::vector<TimedInputEvent> events_;
};

// Feeds a script into the engine's InputSystem as the real clock passes its times: at
// the start of each frame every event due by then is fed, so it shows in that frame.
class InputScriptPlayer : public EngineModule {
  public:
    // Starts the script now (its time 0 is the engine's current unscaled time).
    void Play(InputScript script);
    void Stop();
    bool IsPlaying() const { return playing_; }
    // All events fed.
    bool Finished() const { return next_ >= script_.Events().size(); }
    std::size_t EventsFed() const { return next_; }
    const InputScript& Script() const { return script_; }

    void OnFrameStart() override;

  private:
    InputScript script_;
    std::size_t next_ = 0;
    double start_ = 0.0;
    bool playing_ = false;
};

// Attaches a script to an engine (for casualkit run --input FILE): the events play from
// the engine's next frame on. Returns the player, e.g. to ask whether it has finished.
InputScriptPlayer& AttachInputScript(Engine& engine, InputScript script);
// Loads the file first; IoError or FormatError (naming the file) when it cannot.
InputScriptPlayer& AttachInputScript(Engine& engine, const std::filesystem::path& file);

// Records what is fed to an input system, as it is applied, into a script that plays it
// back in the same frames (with the same frame times). It stops when its engine goes.
class InputRecorder {
  public:
    explicit InputRecorder(Engine& engine);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void Stop();
    bool IsRecording() const { return listener_.Connected(); }
    const InputScript& Script() const { return script_; }
    void Save(const std::filesystem::path& path) const { script_.Save(path); }

  private:
    InputSystem* system_;
    Engine* engine_;
    double start_;
    Connection listener_;
    InputScript script_;
};

}  // namespace ck
