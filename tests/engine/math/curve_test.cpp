/*
 * Checks AnimationCurve, which interpolates between timed keys with cubic Hermite segments.
 * Evaluation finds the two keys around a time, blends their values using the left key's out
 * tangent and the right key's in tangent, and holds the end values outside the key range. Other
 * tests cover how keys are added, sorted and removed, and the factory functions that build common
 * shapes.
 */
#include "engine/math/curve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/errors.hpp"

namespace ck {
namespace {

// Keys (0, 0, out 1) and (2, 4, in 3); the tangents that must not be used are set to
// values that would show if they were.
AnimationCurve TwoKeyCurve() {
    // The fields of a key are time, value, in tangent and out tangent, so -50 and 70 sit on the
    // outer sides of the curve.
    return AnimationCurve{Keyframe{0.0f, 0.0f, -50.0f, 1.0f}, Keyframe{2.0f, 4.0f, 3.0f, 70.0f}};
}

TEST(CurveHermite, MatchesHandComputedValuesBetweenKeys) {
    // dt = 2. At s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875:
    //   0.140625 * 2 * 1 + 0.15625 * 4 - 0.046875 * 2 * 3 = 0.625.
    // At s = 0.5: h10 = 0.125, h01 = 0.5, h11 = -0.125:
    //   0.125 * 2 * 1 + 0.5 * 4 - 0.125 * 2 * 3 = 1.5.
    const AnimationCurve curve = TwoKeyCurve();
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.625f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.5f, 1e-6f);
    // At the keys themselves the value must be exact, with no rounding left over from the cubic.
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 4.0f);
}

TEST(CurveHermite, SlopeAtTheKeysIsTheirTangent) {
    const AnimationCurve curve = TwoKeyCurve();
    const float h = 1e-3f;
    // The slope is measured over a short step h, so it differs from the true tangent by an amount
    // that shrinks with h; hence the wide tolerance of 0.01.
    EXPECT_NEAR((curve.Evaluate(h) - curve.Evaluate(0.0f)) / h, 1.0f, 1e-2f);
    EXPECT_NEAR((curve.Evaluate(2.0f) - curve.Evaluate(2.0f - h)) / h, 3.0f, 1e-2f);
}

TEST(CurveHermite, ClampsOutsideTheKeyRange) {
    const AnimationCurve curve = TwoKeyCurve();
    EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(-1e9f), 0.0f);
    EXPECT_EQ(curve.Evaluate(2.5f), 4.0f);
    // Even an infinite time is past the last key and gives its value.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::infinity()), 4.0f);
}

TEST(CurveHermite, UsesTheIntervalAroundT) {
    // The segments are 1, 2 and 1 long, so picking the wrong neighbours or the wrong segment
    // length would change the results. At 3.5 the value is halfway between 10 and -2, which is 4.
    AnimationCurve curve;
    curve.AddKey(0.0f, 0.0f);
    curve.AddKey(1.0f, 10.0f);
    curve.AddKey(3.0f, 10.0f);
    curve.AddKey(4.0f, -2.0f);
    EXPECT_NEAR(curve.Evaluate(0.5f), 5.0f, 1e-5f);   // flat tangents: halfway in value
    EXPECT_NEAR(curve.Evaluate(2.0f), 10.0f, 1e-5f);  // a flat stretch
    EXPECT_NEAR(curve.Evaluate(3.5f), 4.0f, 1e-5f);
    EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);
}

TEST(CurveKeys, StaySortedAndRejectDuplicateTimes) {
    AnimationCurve curve;
    // AddKey returns the index where the key ended up. Time 0 goes in front of time 2 and gets
    // index 0, then time 1 goes between them and gets 1. A refused key gives -1.
    EXPECT_EQ(curve.AddKey(2.0f, 20.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 1);
    EXPECT_EQ(curve.AddKey(1.0f, 99.0f), -1);  // time taken: nothing changes
    EXPECT_EQ(curve.AddKey(std::nanf(""), 5.0f), -1);
    EXPECT_EQ(curve.AddKey(std::numeric_limits<float>::infinity(), 5.0f), -1);
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_EQ(curve.Keys()[1].value, 10.0f);
    EXPECT_EQ(curve.Keys()[2].time, 2.0f);

    // Keys passed to the constructor in any order are sorted as well, so this curve equals the one
    // built step by step.
    AnimationCurve reversed{Keyframe{2.0f, 20.0f}, Keyframe{1.0f, 10.0f}, Keyframe{0.0f, 0.0f}};
    EXPECT_EQ(reversed, curve);

    curve.RemoveKey(1);
    EXPECT_EQ(curve.Length(), 2);
    // With the middle key gone, the flat-tangent segment from 0 to 20 passes through 10 at its
    // midpoint.
    EXPECT_NEAR(curve.Evaluate(1.0f), 10.0f, 1e-5f);
    // Two keys are left, so index 2 is the first one past the end.
    EXPECT_THROW(curve.RemoveKey(2), IndexOutOfRangeError);
    EXPECT_THROW(curve.RemoveKey(-1), IndexOutOfRangeError);
}

TEST(CurveKeys, OneKeyIsConstantAndNoKeysGiveZero) {
    // With one key there is no segment, so its tangents 4 and -4 must have no effect on either
    // side.
    AnimationCurve single{Keyframe{3.0f, 7.5f, 4.0f, -4.0f}};
    for (float t : {-10.0f, 0.0f, 3.0f, 3.1f, 100.0f})
        EXPECT_EQ(single.Evaluate(t), 7.5f) << t;
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(1.0f), 0.0f);
    EXPECT_EQ(empty.Length(), 0);
}

TEST(CurveKeys, InfiniteTangentHoldsTheValue) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite out tangent makes a step: the left value holds right up to the next key, which
    // then takes over at its own time. Fed into the cubic, the infinity would give no finite value
    // in between.
    AnimationCurve stepped{Keyframe{0.0f, 1.0f, 0.0f, inf}, Keyframe{1.0f, 5.0f}};
    EXPECT_EQ(stepped.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(0.999f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(1.0f), 5.0f);
}

TEST(CurveFactories, LinearEaseInOutAndConstant) {
    // The arguments are start time, start value, end time and end value. The slope is (5 - 1) / 2
    // = 2, so time 0.5 gives 1 + 2 * 0.5 = 2.
    const AnimationCurve linear = AnimationCurve::Linear(0.0f, 1.0f, 2.0f, 5.0f);
    EXPECT_NEAR(linear.Evaluate(0.5f), 2.0f, 1e-5f);
    EXPECT_NEAR(linear.Evaluate(1.5f), 4.0f, 1e-5f);
    EXPECT_EQ(linear.Evaluate(3.0f), 5.0f);

    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 10.0f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 5.0f, 1e-5f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 1.5625f, 1e-5f);  // 10 * (3 s^2 - 2 s^3)
    // A straight line would already be at 0.1 here; the eased curve is only near 0.003.
    EXPECT_LT(ease.Evaluate(0.01f), 0.01f);             // starts flat

    // Takes start time, end time and value, and still makes a key at each end.
    const AnimationCurve constant = AnimationCurve::Constant(0.0f, 3.0f, 7.0f);
    EXPECT_EQ(constant.Length(), 2);
    for (float t : {-1.0f, 0.0f, 1.3f, 3.0f, 9.0f})
        EXPECT_EQ(constant.Evaluate(t), 7.0f) << t;

    // Start and end time are equal, so a slope would divide by zero. The result is a single flat
    // key that keeps the first value, 2, and drops the 9.
    const AnimationCurve point = AnimationCurve::Linear(1.0f, 2.0f, 1.0f, 9.0f);
    ASSERT_EQ(point.Length(), 1);
    EXPECT_EQ(point.Keys()[0], (Keyframe{1.0f, 2.0f, 0.0f, 0.0f}));  // no infinite slope
    EXPECT_EQ(point.Evaluate(5.0f), 2.0f);
}

}  // namespace
}  // namespace ck
