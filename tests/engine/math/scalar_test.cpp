/*
 * The tests hold the scalar helpers (rounding, wrapping, angles, interpolation and spring
 * smoothing) to tables and values worked by hand. Results expected to be exact use EXPECT_EQ,
 * while those subject to rounding get a tolerance. SmoothDamp keeps its motion in a velocity
 * variable owned by the caller, which each call reads and updates, so its tests pass the same
 * variable from step to step.
 */
#include "engine/math/scalar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ck {
namespace {

TEST(MathRounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float in;
        float out;
    };
    // The -0.5 row may produce negative zero, which compares equal to 0. For 0.49999997, adding
    // 0.5 in float already gives 1, so rounding by adding a half and taking the floor would fail
    // that row.
    const Case cases[] = {
        {2.5f, 2.0f},
        {3.5f, 4.0f},
        {-0.5f, 0.0f},
        {1.5f, 2.0f},
        {0.5f, 0.0f},
        {-1.5f, -2.0f},
        {-2.5f, -2.0f},
        {2.6f, 3.0f},
        {-2.6f, -3.0f},
        {2.4f, 2.0f},
        {-2.4f, -2.0f},
        {0.0f, 0.0f},
        {7.0f, 7.0f},
        {-7.0f, -7.0f},
        // The float just below one half must not round up.
        {0.49999997f, 0.0f},
        // Above 2^23 every float is whole already.
        {16777216.0f, 16777216.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Round(c.in), c.out) << "Round(" << c.in << ")";
        EXPECT_EQ(RoundToInt(c.in), static_cast<int>(c.out)) << "RoundToInt(" << c.in << ")";
    }
}

TEST(MathRounding, FloorAndCeilToInt) {
    struct Case {
        float in;
        int floor;
        int ceil;
    };
    const Case cases[] = {
        {1.5f, 1, 2}, {-1.5f, -2, -1}, {2.0f, 2, 2}, {-0.1f, -1, 0}, {0.0f, 0, 0}};
    // A plain cast truncates toward zero and would give -1 for the floor of -1.5 and 0 for that of
    // -0.1.
    for (const Case& c : cases) {
        EXPECT_EQ(FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(CeilToInt(c.in), c.ceil) << c.in;
    }
}

TEST(MathRounding, IntegerConversionsSaturateInsteadOfOverflowing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Casting a float outside the range of int is undefined behaviour in C++, so the value must be
    // limited before the conversion.
    EXPECT_EQ(RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(FloorToInt(Infinity), std::numeric_limits<int>::max());
    EXPECT_EQ(CeilToInt(-Infinity), std::numeric_limits<int>::min());
    // NaN has no nearest integer, and 0 is the agreed result; Round itself keeps the NaN.
    EXPECT_EQ(RoundToInt(nan), 0);
    // -2^31 is exactly the smallest int, a valid result reached without saturation.
    EXPECT_EQ(RoundToInt(-2147483648.0f), std::numeric_limits<int>::min());
    EXPECT_TRUE(std::isnan(Round(nan)));
}

TEST(MathWrap, RepeatAndPingPongIncludingNegatives) {
    struct Case {
        float t;
        float length;
        float repeat;
        float pingPong;
    };
    // Repeat is t - length * floor(t / length): for -4 and 3 that is -4 + 6 = 2, where fmod would
    // give -1. PingPong has period 2 * length: -4 wraps to 2 within 6, and 3 - |2 - 3| = 2.
    const Case cases[] = {
        {5.0f, 3.0f, 2.0f, 1.0f}, {-1.0f, 3.0f, 2.0f, 1.0f}, {-3.0f, 3.0f, 0.0f, 3.0f},
        {3.0f, 3.0f, 0.0f, 3.0f}, {4.0f, 3.0f, 1.0f, 2.0f},  {6.0f, 3.0f, 0.0f, 0.0f},
        {7.0f, 3.0f, 1.0f, 1.0f}, {-4.0f, 3.0f, 2.0f, 2.0f}, {-0.5f, 2.0f, 1.5f, 0.5f},
        {0.0f, 3.0f, 0.0f, 0.0f}, {7.5f, 2.5f, 0.0f, 2.5f},  {-7.0f, 3.0f, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Repeat(c.t, c.length), c.repeat, 1e-5f)
            << "Repeat(" << c.t << ", " << c.length << ")";
        EXPECT_NEAR(PingPong(c.t, c.length), c.pingPong, 1e-5f)
            << "PingPong(" << c.t << ", " << c.length << ")";
    }
}

TEST(MathWrap, RepeatNeverReturnsTheLengthItself) {
    // -1e-9 + 360 rounds to exactly 360 in float.
    for (float t : {-1e-9f, -1e-7f, -360.0f, 360.0f, -1e-30f}) {
        // The range is half open: 360 and -360 both belong at 0, and a tiny negative t may end
        // just below 360 but not on it.
        float r = Repeat(t, 360.0f);
        EXPECT_GE(r, 0.0f) << t;
        EXPECT_LT(r, 360.0f) << t;
    }
}

TEST(MathWrap, NonPositiveLengthGivesZero) {
    // Without a positive length there is no period to wrap into, and dividing by zero would
    // produce NaN.
    EXPECT_EQ(Repeat(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(PingPong(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(Repeat(5.0f, -2.0f), 0.0f);
}

TEST(MathAngles, DeltaAngleIsTheShortSignedTurn) {
    struct Case {
        float current;
        float target;
        float delta;
    };
    // Results lie above -180 and up to 180, so a half turn is +180 whichever way it is given. From
    // 10 to 350 the difference of 340 becomes 340 - 360 = -20.
    const Case cases[] = {
        {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f}, {0.0f, 180.0f, 180.0f},
        {0.0f, -180.0f, 180.0f}, {720.0f, 10.0f, 10.0f}, {0.0f, 190.0f, -170.0f},
        {-90.0f, 90.0f, 180.0f}, {45.0f, 45.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.delta, 1e-4f)
            << "DeltaAngle(" << c.current << ", " << c.target << ")";
    }
}

TEST(MathAngles, MoveTowardsAngleAndLerpAngleCrossZero) {
    EXPECT_NEAR(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    // The short turn is 20, within the step of 30, so the target comes back as given: 10, not 370.
    EXPECT_EQ(MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);  // close enough: lands on target
    EXPECT_NEAR(MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f, 1e-4f);
    // The short turn is +20, and 350 + 0.5 * 20 = 360 is returned as it is; callers that need a
    // wrapped angle have to wrap it themselves.
    EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);  // not wrapped
    EXPECT_NEAR(LerpAngle(10.0f, 350.0f, 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(LerpAngle(10.0f, 350.0f, 2.0f), -10.0f, 1e-4f);  // t clamped
}

TEST(MathInterpolation, LerpClampsAndInverseLerpUndoesIt) {
    EXPECT_EQ(Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_EQ(InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_EQ(InverseLerp(10.0f, 20.0f, 25.0f), 1.0f);
    // A descending range works too: (12 - 20) / (10 - 20) = 0.8.
    EXPECT_FLOAT_EQ(InverseLerp(20.0f, 10.0f, 12.0f), 0.8f);
    // Equal ends would mean 0 / 0, so the answer is defined as 0.
    EXPECT_EQ(InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // The weight is t * t * (3 - 2t) = 0.0625 * 2.5 = 0.15625, times 10.
    EXPECT_FLOAT_EQ(SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
}

TEST(MathInterpolation, ClampTakesItsTypeFromTheValue) {
    // The integer bounds must not turn the float value into an int.
    EXPECT_EQ(Clamp(1.5f, 0, 1), 1.0f);
    EXPECT_EQ(Clamp(-0.5f, 0, 1), 0.0f);
    EXPECT_EQ(Clamp(12, 0, 10), 10);
    EXPECT_EQ(Clamp01(0.3f), 0.3f);
}

TEST(MathInterpolation, MoveTowardsNeverOvershoots) {
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // The step is a size without direction; the target decides which way it goes.
    EXPECT_EQ(MoveTowards(10.0f, 0.0f, 3.0f), 7.0f);
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 20.0f), 10.0f);
    EXPECT_EQ(MoveTowards(9.5f, 10.0f, 1.0f), 10.0f);
}

TEST(MathSign, ZeroCountsAsPositive) {
    EXPECT_EQ(Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive too; a test of the sign bit
    // would give -1.
    EXPECT_EQ(Sign(-0.0f), 1.0f);
    EXPECT_EQ(Sign(3.0f), 1.0f);
    EXPECT_EQ(Sign(-2.0f), -1.0f);
}

TEST(MathApproximately, ToleratesRoundingOnly) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    // A gap of 0.5 is only 5e-7 of the value.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));  // relative
    // Next to zero a relative tolerance shrinks to almost nothing, so even 1e-30 counts as
    // different.
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
}

TEST(MathSmoothDamp, FirstStepMatchesTheHandWorkedSpring) {
    // omega = 2 / 1, x = 0.2, decay = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 1 / 1.22108;
    // change = -10, temp = (0 + 2 * -10) * 0.1 = -2;
    // velocity = (0 - 2 * -2) * decay, output = 10 + (-10 - 2) * decay.
    float velocity = 0.0f;
    float out = SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.1f);
    const float decay = 1.0f / 1.22108f;
    // With decay near 0.8189 the position is about 0.173 and the new velocity about 3.276.
    EXPECT_NEAR(out, 10.0f - 12.0f * decay, 1e-5f);
    EXPECT_NEAR(velocity, 4.0f * decay, 1e-5f);
}

TEST(MathSmoothDamp, FollowsTheCriticallyDampedSolutionWithoutOvershoot) {
    // A critically damped spring with omega = 2 / smoothTime, from rest at offset x0:
    // x(t) = target + x0 (1 + omega t) e^(-omega t).
    const float smoothTime = 0.5f, dt = 0.02f, target = 10.0f;
    const float omega = 2.0f / smoothTime;
    float current = 0.0f, velocity = 0.0f, previous = 0.0f;
    // With omega = 4, 200 steps of 0.02 cover 4 seconds. The remaining offset is then 10 * 17 *
    // e^-16, about 2e-5, well inside the final tolerance.
    for (int step = 1; step <= 200; ++step) {
        current = SmoothDamp(current, target, velocity, smoothTime, dt);
        float t = step * dt;
        float exact = target - 10.0f * (1.0f + omega * t) * std::exp(-omega * t);
        ASSERT_NEAR(current, exact, 0.02f) << "at t = " << t;
        ASSERT_LE(current, target);
        // Starting from rest, the position must rise on every step; a drop would mean oscillation.
        ASSERT_GE(current, previous);
        previous = current;
    }
    EXPECT_NEAR(current, target, 1e-3f);
}

TEST(MathSmoothDamp, MaxSpeedLimitsTheSpeed) {
    float current = 0.0f, velocity = 0.0f;
    const float dt = 0.02f, maxSpeed = 2.0f;
    float fastest = 0.0f;
    // Ten seconds at speed 2 cover at most about 20 of the 100 units, so the target stays far off
    // and the limit keeps applying.
    for (int i = 0; i < 500; ++i) {
        float next = SmoothDamp(current, 100.0f, velocity, 0.3f, dt, maxSpeed);
        // Speed is measured from the distance really covered, not from the velocity variable.
        fastest = std::max(fastest, (next - current) / dt);
        current = next;
    }
    EXPECT_LE(fastest, maxSpeed * 1.01f);
    EXPECT_GT(fastest, maxSpeed * 0.9f);  // and it does get going
}

TEST(MathSmoothDamp, ZeroDeltaTimeChangesNothingAndMakesNoNaN) {
    float velocity = 1.5f;
    // Deriving a velocity by dividing by deltaTime would make NaN or infinity when it is 0.
    EXPECT_EQ(SmoothDamp(3.0f, 8.0f, velocity, 0.5f, 0.0f), 3.0f);
    EXPECT_EQ(velocity, 1.5f);
    velocity = 0.0f;
    // Resting on the target with no time passing is the 0 / 0 case.
    EXPECT_EQ(SmoothDamp(8.0f, 8.0f, velocity, 0.5f, 0.0f), 8.0f);
    EXPECT_EQ(velocity, 0.0f);
    EXPECT_EQ(SmoothDamp(8.0f, 8.0f, velocity, 0.5f, 0.02f), 8.0f);
    EXPECT_EQ(velocity, 0.0f);
    // A paused game keeps the spring's motion for when time runs again.
    velocity = 2.0f;
    EXPECT_EQ(SmoothDamp(8.0f, 8.0f, velocity, 0.5f, 0.0f), 8.0f);
    EXPECT_EQ(velocity, 2.0f);
}

TEST(MathSmoothDamp, OvershootLandsOnTheTargetAndStops) {
    // Moving fast toward the target with a long step: omega = 2, x = 1, decay = 1 / 2.715;
    // the spring alone would reach 1 + (-1 + 4) * decay = 2.1, past the target.
    float velocity = 10.0f;
    EXPECT_EQ(SmoothDamp(0.0f, 1.0f, velocity, 1.0f, 0.5f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);
    // The velocity was cleared on landing, so the next step starts at rest and has nothing to push
    // it off the target.
    EXPECT_EQ(SmoothDamp(1.0f, 1.0f, velocity, 1.0f, 0.5f), 1.0f);
}

}  // namespace
}  // namespace ck
