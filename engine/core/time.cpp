/*
 * Answers game-time queries from the TimeState of the current engine, switching to fixed-step
 * values while inPhysicsStep is set, so a component can use the same calls in a frame update and
 * in a physics step.
 */
#include "engine/core/time.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"

namespace ck {

namespace {
TimeState& T() {
    return Engine::Current().GetTime();
}
}  // namespace

// With a frame delta of 0.05 and a fixed step of 0.02, callers read 0.02 inside a physics step and
// 0.05 outside it.
float Time::DeltaTime() {
    const TimeState& t = T();
    return t.inPhysicsStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() {
    const TimeState& t = T();
    return t.inPhysicsStep ? t.fixedDeltaTime : t.unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float step) {
    // NaN would slip past the `<= 0` test, since comparisons with it are false, so isfinite has to
    // catch it.
    if (!std::isfinite(step) || step <= 0)
        throw ArgumentError("the physics step must be positive");
    T().fixedDeltaTime = step;
}
double Time::TimeSinceStart() {
    const TimeState& t = T();
    return t.inPhysicsStep ? t.fixedTime : t.time;
}
double Time::UnscaledTimeSinceStart() {
    return T().unscaledTime;
}
double Time::FixedTime() {
    return T().fixedTime;
}
float Time::TimeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        throw ArgumentError("Time scale must be a finite number of at least 0");
    }
    T().timeScale = scale;
}
std::int64_t Time::FrameCount() {
    return T().frameCount;
}
bool Time::InPhysicsStep() {
    return T().inPhysicsStep;
}
float Time::MaximumDeltaTime() {
    return T().maximumDeltaTime;
}

}  // namespace ck
