#pragma once
// Logs every wired delivery while enabled (casualkit run --trace-events):
//   "trace: frame 61: Clock IntervalTimer.onElapsed -> Score Counter.Increment()"
// giving the frame, the source object and its event field, the target and the operation
// (with a constant argument, its value; with the event's argument, "event").
#include <string>

#include "engine/core/event.hpp"

namespace ck {

class EventTrace {
  public:
    static void Enable();
    static void Disable();
    static bool Enabled();
    // The line logged for one delivery (without logging it).
    static std::string Describe(const WiredDelivery& delivery);
};

}  // namespace ck
