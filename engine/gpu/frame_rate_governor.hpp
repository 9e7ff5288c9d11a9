#pragma once
// Giving way before the frame rate does. RenderQuality is what the renderer may leave out on
// a slow machine, on top of what the scene asks for; FrameRateGovernor watches the real frame
// times of windowed play and, when frames stay too slow for a while, steps the quality down
// one level: smaller shadow maps, then one shadow tap instead of four, then no real-time
// shadows, then fewer particles drawn, then the 3D scene at three quarters and at last half
// the screen's resolution (stretched to fill it; the UI stays sharp).
// It never steps back up, so a scene does not flicker between two looks. Shots and tests
// never use it: their frames must come out the same on every machine.
#include <string>

namespace ck::gpu {

struct RenderQuality {
    // Shadow maps at most this many pixels square (the scene's size when it is smaller).
    int maxShadowResolution = 4096;
    // Soft shadows as the light asks; false samples them once (hard edges), a quarter of the
    // cost per pixel.
    bool softShadows = true;
    bool shadows = true;
    // Particles drawn per system at most (evenly picked from those alive); 0: no cap.
    int maxParticlesPerSystem = 0;
    // The cameras draw into a target this fraction of the surface's width and height
    // (0.25 to 1), stretched to fill it; the overlay UI is drawn at full size after.
    float internalScale = 1.0f;

    bool operator==(const RenderQuality&) const = default;
};

class FrameRateGovernor {
  public:
    struct Options {
        double targetFps = 60.0;
        // Slow means under this share of the target, on average over `window` seconds.
        double tolerance = 0.9;
        double window = 2.0;
        // Seconds after the start or a step down before frames count again (programs
        // being built, the new settings taking effect).
        double settle = 1.0;
        // Frames longer than this are hitches (loading, a dragged window), not the pace.
        double hitch = 0.25;
    };

    static constexpr int kLevels = 7;

    FrameRateGovernor() : FrameRateGovernor(Options{}) {}
    explicit FrameRateGovernor(Options options);

    // One frame of `seconds` that ended at `now` (seconds on any steady clock). True when
    // this frame made the quality step down; Level() and Message() then tell to what.
    bool Observe(double now, double seconds);

    // 0 full quality, up to kLevels - 1.
    int Level() const { return level_; }
    RenderQuality Quality() const { return QualityAt(level_); }
    static RenderQuality QualityAt(int level);
    // The last step down, as the log says it.
    const std::string& Message() const { return message_; }
    // Starts watching afresh (a new scene), keeping the level reached.
    void Restart(double now);

  private:
    Options options_;
    int level_ = 0;
    bool started_ = false;
    double settleUntil_ = 0.0;
    double busy_ = 0.0;  // seconds of counted frames in the window
    int frames_ = 0;
    std::string message_;
};

}  // namespace ck::gpu
