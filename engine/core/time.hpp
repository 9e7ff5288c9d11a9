#pragma once
// Game time as components read it. Inside a physics tick the delta is the step.
#include <cstdint>

namespace ck {

class Time {
  public:
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    static constexpr float kDefaultMaximumDeltaTime = 1.0f / 3.0f;

    static float DeltaTime();          // scaled; the physics step inside a physics tick
    static float UnscaledDeltaTime();  // real, capped
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static double TimeSinceStart();          // scaled time since the engine started
    static double UnscaledTimeSinceStart();  // real time since the engine started
    static double FixedTime();               // scaled time at the current physics step
    static float TimeScale();
    static void SetTimeScale(float scale);  // ArgumentError when negative or not finite
    static std::int64_t FrameCount();
    static bool InPhysicsStep();
    static float MaximumDeltaTime();
};

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = Time::kDefaultFixedDeltaTime;
    float maximumDeltaTime = Time::kDefaultMaximumDeltaTime;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double accumulator = 0;
    std::int64_t frameCount = 0;
    bool inPhysicsStep = false;
};

}  // namespace ck
