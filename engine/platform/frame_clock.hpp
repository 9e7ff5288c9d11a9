#pragma once
// The real clock for windowed play: measures each frame's duration and, where swapping does
// not wait for the display (no vsync, offscreen, some X servers), sleeps so frames keep to
// the display's rate instead of spinning a core.
#include <cstdint>

namespace ck::platform {

class FrameClock {
  public:
    explicit FrameClock(double targetFps = 60.0);

    // Seconds since the previous call; the first call returns one target frame.
    double Tick();
    // Sleeps until one target frame has passed since the last Tick (returns at once when the
    // frame already took longer). Zero or negative target rates never sleep.
    void WaitForNextFrame();
    void SetTargetFps(double fps);
    double TargetFps() const { return targetFps_; }
    // Smoothed frames per second over the last second or so.
    double AverageFps() const { return averageFps_; }

    // Seconds on the high-resolution clock.
    static double Now();

  private:
    double targetFps_;
    double last_ = -1.0;
    double averageFps_ = 0.0;
};

}  // namespace ck::platform
