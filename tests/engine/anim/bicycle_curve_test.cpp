#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/field_context.hpp"
#include "engine/core/field_traits.hpp"
#include "engine/math/curve.hpp"

namespace ck::test {
namespace {

// The handlebar limit of the bicycle: 20 degrees at a standstill, 1 degree from 100 km/h,
// flat tangents at both keys, as a scene file writes it.
AnimationCurve HandlebarCurve() {
    AnimationCurve curve;
    ReadContext ctx;
    Json j = Json::parse(R"({"keys": [[0, 20, 0, 0], [100, 1, 0, 0]]})");
    EXPECT_TRUE(FieldTraits<AnimationCurve>::Read(j, curve, ctx));
    return curve;
}

TEST(HandlebarCurve, EasesSmoothlyFromTwentyToOne) {
    AnimationCurve curve = HandlebarCurve();
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 20.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(100), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(50), 10.5f) << "symmetric ease: halfway at half speed";
    EXPECT_NEAR(curve.Evaluate(25), 20.0f - 19.0f * 0.15625f, 1e-4f);  // smoothstep(0.25)
    // Clamped outside the keys.
    EXPECT_FLOAT_EQ(curve.Evaluate(-10), 20.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(250), 1.0f);

    // Smooth: never rises, no step between neighbouring speeds, and flat at both ends
    // (the steepest slope of a flat-ended cubic over 100 km/h is 1.5 × 19 / 100 at 50).
    const float h = 0.01f;
    float previous = curve.Evaluate(0);
    float steepest = 0.0f;
    for (float v = h; v <= 100.0f + 1e-3f; v += h) {
        float value = curve.Evaluate(v);
        EXPECT_LE(value, previous + 1e-5f) << "at " << v;
        steepest = std::max(steepest, (previous - value) / h);
        previous = value;
    }
    EXPECT_NEAR(steepest, 0.285f, 0.002f);
    EXPECT_LT((curve.Evaluate(0) - curve.Evaluate(0.5f)) / 0.5f, 0.005f);
    EXPECT_LT((curve.Evaluate(99.5f) - curve.Evaluate(100)) / 0.5f, 0.005f);
}

}  // namespace
}  // namespace ck::test
