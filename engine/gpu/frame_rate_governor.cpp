/*
 * Turns a stream of frame times into one-way steps down in quality. Observe adds up counted frames
 * until they fill a window, compares their average rate with the target and, on a shortfall,
 * raises the level and words the message. QualityAt maps a level to settings, and Restart opens a
 * new settling period.
 */
#include "engine/gpu/frame_rate_governor.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace ck::gpu {

FrameRateGovernor::FrameRateGovernor(Options options) : options_(options) {}

// The tests add up, so level 4 also has 512 pixel maps, hard edges and no shadows. At level 6 the
// later assignment overwrites 0.75 with 0.5.
RenderQuality FrameRateGovernor::QualityAt(int level) {
    RenderQuality q;
    if (level >= 1)
        q.maxShadowResolution = 512;
    if (level >= 2)
        q.softShadows = false;
    if (level >= 3)
        q.shadows = false;
    if (level >= 4)
        q.maxParticlesPerSystem = 64;
    if (level >= 5)
        q.internalScale = 0.75f;
    if (level >= 6)
        q.internalScale = 0.5f;
    return q;
}

void FrameRateGovernor::Restart(double now) {
    started_ = true;
    settleUntil_ = now + options_.settle;
    busy_ = 0.0;
    frames_ = 0;
}

bool FrameRateGovernor::Observe(double now, double seconds) {
    if (!started_) {
        Restart(now);
        return false;
    }
    if (level_ >= kLevels - 1 || now < settleUntil_)
        return false;
    // The negated test also turns away a NaN time.
    if (!(seconds > 0.0) || seconds > options_.hitch)
        return false;
    busy_ += seconds;
    ++frames_;
    if (busy_ < options_.window)
        return false;
    const double fps = static_cast<double>(frames_) / busy_;
    busy_ = 0.0;
    frames_ = 0;
    // By default the limit is 60 * 0.9 = 54 fps: 100 frames in 2 seconds (50 fps) step down.
    if (fps >= options_.targetFps * options_.tolerance)
        return false;
    ++level_;
    const RenderQuality q = QualityAt(level_);
    std::string what;
    if (level_ == 1)
        what = fmt::format("shadow maps down to {} pixels", q.maxShadowResolution);
    else if (level_ == 2)
        what = "shadow edges hard";
    else if (level_ == 3)
        what = "real-time shadows off";
    else if (level_ == 4)
        what = fmt::format("particles capped at {} a system", q.maxParticlesPerSystem);
    else
        what = fmt::format("the 3D scene drawn at {:.0f} % of the screen's resolution",
                           q.internalScale * 100.0f);
    message_ = fmt::format("The frame rate is {:.0f} fps, under {:.0f}: {}", fps,
                           options_.targetFps, what);
    settleUntil_ = now + options_.settle;
    return true;
}

}  // namespace ck::gpu
