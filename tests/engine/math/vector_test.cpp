/*
 * Checks the 2D and 3D vector helpers against small numbers worked by hand, including zero
 * vectors, zero steps and limits that do or do not take effect. Results that should be an input or
 * zero are often compared exactly, and computed ones within a tolerance. The smoothing tests carry
 * state between calls: SmoothDamp reads and rewrites the velocity it is given, so the same
 * variable has to be passed from step to step.
 */
#include "engine/math/vector.hpp"

#include <gtest/gtest.h>

#include "tests/support/math_expect.hpp"

namespace ck {
namespace {

TEST(MathVector, NormalizedGivesZeroForVectorsWithoutDirection) {
    EXPECT_VEC_NEAR(Normalized(Vector3(3, 4, 0)), Vector3(0.6f, 0.8f, 0), 1e-6f);
    EXPECT_VEC_NEAR(Normalized(Vector2(0, -2)), Vector2(0, -1), 1e-6f);
    EXPECT_EQ(Normalized(Vector3(0.0f)), Vector3Zero);
    // This vector is not zero, but it is short enough to count as having no direction, so it gives
    // zero and not (1, 0, 0).
    EXPECT_EQ(Normalized(Vector3(1e-7f, 0, 0)), Vector3Zero);
    EXPECT_EQ(Normalized(Vector2(0.0f)), Vector2Zero);
}

TEST(MathVector, ClampMagnitudeShortensOnlyLongVectors) {
    // The length is 5, so the vector is scaled by 2 / 5.
    EXPECT_VEC_NEAR(ClampMagnitude(Vector3(3, 4, 0), 2.0f), Vector3(1.2f, 1.6f, 0), 1e-6f);
    EXPECT_EQ(ClampMagnitude(Vector3(3, 4, 0), 10.0f), Vector3(3, 4, 0));
    EXPECT_VEC_NEAR(ClampMagnitude(Vector2(0, -5), 1.0f), Vector2(0, -1), 1e-6f);
    // A negative limit must not flip the vector round.
    EXPECT_EQ(ClampMagnitude(Vector3(3, 4, 0), -2.0f), Vector3Zero);
}

TEST(MathVector, MoveTowardsStopsAtTheTarget) {
    EXPECT_VEC_NEAR(MoveTowards(Vector3(0.0f), Vector3(10, 0, 0), 3.0f), Vector3(3, 0, 0), 1e-6f);
    EXPECT_EQ(MoveTowards(Vector3(1, 2, 3), Vector3(1, 2, 4), 5.0f), Vector3(1, 2, 4));
    EXPECT_VEC_NEAR(MoveTowards(Vector2(0, 0), Vector2(3, 4), 2.5f), Vector2(1.5f, 2.0f), 1e-6f);
    // Start and target coincide, so dividing by the distance between them would give NaN.
    EXPECT_EQ(MoveTowards(Vector3(1, 1, 1), Vector3(1, 1, 1), 0.0f), Vector3(1, 1, 1));
}

TEST(MathVector, ProjectionsAndReflection) {
    EXPECT_VEC_NEAR(Project(Vector3(1, 1, 0), Vector3(0, 2, 0)), Vector3(0, 1, 0), 1e-6f);
    // The axis need not be unit length: the dot product 2 is divided by the squared length 2,
    // leaving one times (1, 1, 0).
    EXPECT_VEC_NEAR(Project(Vector3(2, 0, 0), Vector3(1, 1, 0)), Vector3(1, 1, 0), 1e-6f);
    EXPECT_EQ(Project(Vector3(1, 2, 3), Vector3(0.0f)), Vector3Zero);
    EXPECT_VEC_NEAR(ProjectOnPlane(Vector3(1, 1, 0), Vector3(0, 5, 0)), Vector3(1, 0, 0), 1e-6f);
    // A zero normal defines no plane, so nothing is removed and the vector comes back as it was.
    EXPECT_VEC_NEAR(ProjectOnPlane(Vector3(1, 2, 3), Vector3(0.0f)), Vector3(1, 2, 3), 1e-6f);
    EXPECT_VEC_NEAR(Reflect(Vector3(1, -1, 0), Vector3Up), Vector3(1, 1, 0), 1e-6f);
    EXPECT_VEC_NEAR(Reflect(Vector2(-2, 3), Vector2Right), Vector2(2, 3), 1e-6f);
}

TEST(MathVector, AngleIsUnsignedDegreesAndAccurateNearZero) {
    EXPECT_NEAR(Angle(Vector3Right, Vector3Up), 90.0f, 1e-5f);
    EXPECT_NEAR(Angle(Vector3Right, Vector3Left), 180.0f, 1e-5f);
    EXPECT_NEAR(Angle(Vector3(1, 1, 0), Vector3(5, 0, 0)), 45.0f, 1e-5f);
    EXPECT_EQ(Angle(Vector3Zero, Vector3Up), 0.0f);
    // acos of a rounded dot product would give exactly 0 here.
    EXPECT_NEAR(Angle(Vector3(1, 0, 0), Vector3(1, 1e-4f, 0)), 1e-4f * Rad2Deg, 1e-7f);
    EXPECT_NEAR(Angle(Vector2Up, Vector2Right), 90.0f, 1e-5f);
}

TEST(MathVector, SignedAngle2DIsPositiveFromRightTowardUp) {
    EXPECT_NEAR(SignedAngle(Vector2Right, Vector2Up), 90.0f, 1e-5f);
    EXPECT_NEAR(SignedAngle(Vector2Up, Vector2Right), -90.0f, 1e-5f);
    // An angle above 90 degrees shows that the result covers the full half circle on each side,
    // which an arcsine of the cross product could not.
    EXPECT_NEAR(SignedAngle(Vector2(1, 0), Vector2(-1, 1)), 135.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vector2(1, 0), Vector2(-1, -1)), -135.0f, 1e-4f);
    EXPECT_EQ(SignedAngle(Vector2Zero, Vector2Up), 0.0f);
}

TEST(MathVector, DistanceAndLerp) {
    EXPECT_FLOAT_EQ(Distance(Vector3(1, 2, 3), Vector3(4, 6, 3)), 5.0f);
    EXPECT_FLOAT_EQ(Distance(Vector2(-1, 0), Vector2(2, 4)), 5.0f);
    EXPECT_EQ(Lerp(Vector3(0.0f), Vector3(2, 4, 6), 2.0f), Vector3(2, 4, 6));
    EXPECT_EQ(LerpUnclamped(Vector3(0.0f), Vector3(2, 4, 6), 2.0f), Vector3(4, 8, 12));
}

TEST(MathVector, SmoothDampReachesTheTargetWithinTheSpeedLimit) {
    Vector3 current(0.0f), velocity(0.0f);
    const Vector3 target(3, 0, 4);
    const float dt = 0.02f, maxSpeed = 2.0f;
    float fastest = 0.0f;
    // At the speed limit a step covers at most 0.04, so the distance of 5 needs at least 125
    // steps. The rest give the motion time to settle.
    for (int i = 0; i < 400; ++i) {
        Vector3 next = SmoothDamp(current, target, velocity, 0.2f, dt, maxSpeed);
        fastest = std::max(fastest, glm::length(next - current) / dt);
        // Moves along the straight line toward the target and never past it.
        ASSERT_LE(glm::dot(target - next, target), 25.0f + 1e-4f);
        // The target has length 5, so this product is five times the distance left along the line.
        // It starts at 25, falls to 0 on arrival and would be negative past the target.
        ASSERT_GE(glm::dot(target - next, target), -1e-4f);
        current = next;
    }
    EXPECT_VEC_NEAR(current, target, 1e-3f);
    // Dividing the difference of two rounded positions by a small dt magnifies the rounding error,
    // hence the 1% margin.
    EXPECT_LE(fastest, maxSpeed * 1.01f);
}

TEST(MathVector, SmoothDampOvershootLandsOnTheTargetAndStops) {
    // The same numbers as the scalar case: the spring alone would reach x = 2.1.
    Vector3 velocity(10, 0, 0);
    EXPECT_EQ(SmoothDamp(Vector3Zero, Vector3Right, velocity, 1.0f, 0.5f), Vector3Right);
    // A velocity left over from the overshoot would carry the next call past the target again.
    EXPECT_EQ(velocity, Vector3Zero);
    Vector3 paused(1, 2, 3);
    // With no time passed, a velocity worked out as distance over dt would be 0 / 0, so both
    // position and velocity must stay unchanged.
    EXPECT_EQ(SmoothDamp(Vector3Zero, Vector3Right, paused, 1.0f, 0.0f), Vector3Zero);
    EXPECT_EQ(paused, Vector3(1, 2, 3));
}

}  // namespace
}  // namespace ck
