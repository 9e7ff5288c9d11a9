#include "engine/platform/frame_clock.hpp"

#include <SDL.h>

#include <algorithm>

namespace ck::platform {

FrameClock::FrameClock(double targetFps) : targetFps_(targetFps) {}

double FrameClock::Now() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

void FrameClock::SetTargetFps(double fps) {
    targetFps_ = fps;
}

double FrameClock::Tick() {
    const double now = Now();
    const double frame = targetFps_ > 0.0 ? 1.0 / targetFps_ : 1.0 / 60.0;
    const double delta = last_ < 0.0 ? frame : now - last_;
    last_ = now;
    if (delta > 0.0) {
        const double fps = 1.0 / delta;
        // About a second of memory at 60 frames a second.
        averageFps_ = averageFps_ <= 0.0 ? fps : averageFps_ + (fps - averageFps_) * 0.05;
    }
    return delta;
}

void FrameClock::WaitForNextFrame() {
    if (targetFps_ <= 0.0 || last_ < 0.0)
        return;
    const double deadline = last_ + 1.0 / targetFps_;
    double now = Now();
    // SDL_Delay is coarse: sleep most of the way, then yield until the deadline.
    if (deadline - now > 0.002)
        SDL_Delay(static_cast<Uint32>(std::max(0.0, (deadline - now - 0.001) * 1000.0)));
    while ((now = Now()) < deadline)
        SDL_Delay(0);
}

}  // namespace ck::platform
