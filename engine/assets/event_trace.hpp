#pragma once
// Logs every wired delivery while enabled (casualkit run --trace-events):
//   "trace: frame 61: Clock IntervalTimer.onElapsed -> Score Counter.Increment()"
// giving the frame, the source object and its event field, the target and the operation
// (with a constant argument, its value; with the event's argument, "event").
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/event.hpp"

namespace ck {

// One delivery in words, piece by piece (the trace line is made of these; the inspector
// lists them).
struct TracedDelivery {
    std::int64_t frame = 0;
    std::string source;  // "Clock IntervalTimer" ("Score Counter[1]"), or "(unknown source)"
    std::string event;   // the source's event field, "onElapsed"; empty when unknown
    std::optional<std::string> value;  // the event's argument as JSON, for a one-argument event
    std::string target;                // "Score Counter"; the operation's type when it is gone
    std::string operation;             // "Increment"
    std::string argument;              // "", "event", or the constant as JSON
    bool skipped = false;              // the target is gone: nothing was called
    std::string teardown;              // why it is gone, when the engine says ("the scene unloads")
};

class EventTrace {
  public:
    static void Enable();
    static void Disable();
    static bool Enabled();
    // The line logged for one delivery (without logging it).
    static std::string Describe(const WiredDelivery& delivery);
    static std::string Describe(const TracedDelivery& delivery);
    static TracedDelivery Trace(const WiredDelivery& delivery);
    // How the trace names an object: "Score Counter", "Score Counter[1]" for the second
    // Counter on its entity.
    static std::string Label(const Object& object);
};

}  // namespace ck
