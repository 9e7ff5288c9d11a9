#pragma once
// One frame of a timed count or slide, shared by the coin counter and the progress bar: the
// first frame shows the start value, the destination is reached exactly on the last frame,
// and the time that advances it is unscaled (it keeps moving while the game is paused).
#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"

namespace ck::hud {

struct TimedStep {
    double value;   // what to show this frame
    bool finished;  // the last frame: the action completes
};

// `elapsed` is the time spent in the count so far; it grows by the frame's unscaled delta
// unless this was the last frame. A duration of 0 or below (or not a number) has no frames
// to spread over: it shows the destination at once and finishes.
inline TimedStep StepTimed(double from, double to, float& elapsed, float duration) {
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        elapsed = 0.0f;
        return {to, true};
    }
    if (elapsed >= duration)
        elapsed = duration;
    const double t = std::clamp(static_cast<double>(elapsed) / duration, 0.0, 1.0);
    const double value = from + (to - from) * t;
    if (elapsed >= duration)
        return {value, true};
    elapsed += Time::UnscaledDeltaTime();
    return {value, false};
}

}  // namespace ck::hud
