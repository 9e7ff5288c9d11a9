/*
 * Fixes the conventions and numerical limits of the rotation functions: which way a positive angle
 * turns, in what order products and Euler angles apply, and what happens on degenerate input. The
 * basic turns are checked against known axis vectors, and other tests then use AngleAxis, Angle
 * and Euler as yardsticks, so a fault in those can make many tests fail at once. Results are often
 * compared as rotations, because q and -q differ in every nonzero component yet turn vectors
 * alike. Angles are in degrees, except for the turning step of the vector form of RotateTowards,
 * which is in radians.
 */
#include "engine/math/rotation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/scalar.hpp"
#include "tests/support/math_expect.hpp"

namespace ck {
namespace {

// Whether two angles in degrees name the same direction.
float AngleGap(float a, float b) {
    // The result is the size of the gap, which callers compare with a tolerance. The difference
    // wraps, so 359.9996 against 0 gives about 0.0004 rather than nearly 360.
    return std::fabs(DeltaAngle(a, b));
}

// One NaN or infinite component is enough to spoil the vectors the quaternion rotates, so all four
// are tested.
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

TEST(RotationConvention, PositiveAnglesTurnTheNextAxisTowardTheOneAfter) {
    struct Case {
        Vector3 axis, from, to;
    };
    // Right to back is the quarter turn about up that follows forward to right. Turning the axis
    // over to down reverses the direction, so forward then goes to left.
    const Case cases[] = {
        {Vector3Up, Vector3Forward, Vector3Right},  // about y: forward toward right
        {Vector3Right, Vector3Up, Vector3Forward},  // about x: up toward forward
        {Vector3Forward, Vector3Right, Vector3Up},  // about z: right toward up
        {Vector3Up, Vector3Right, Vector3Back},    {Vector3Down, Vector3Forward, Vector3Left},
    };
    for (const Case& c : cases) {
        // The turn out uses operator* and the turn back uses Rotate with the negated angle, so
        // both ways of applying a quaternion have to agree.
        EXPECT_VEC_NEAR(AngleAxis(90.0f, c.axis) * c.from, c.to, 1e-6f);
        EXPECT_VEC_NEAR(Rotate(AngleAxis(-90.0f, c.axis), c.to), c.from, 1e-6f);
    }
    // The axis need not be unit length; a zero axis means no turn.
    EXPECT_VEC_NEAR(AngleAxis(90.0f, Vector3(0, 5, 0)) * Vector3Forward, Vector3Right, 1e-6f);
    EXPECT_EQ(AngleAxis(90.0f, Vector3Zero), QuaternionIdentity);
}

TEST(RotationConvention, ProductAppliesTheRightFactorFirst) {
    Quaternion a = AngleAxis(90.0f, Vector3Up);
    Quaternion b = AngleAxis(90.0f, Vector3Right);
    // b: up -> forward, then a: forward -> right.
    EXPECT_VEC_NEAR((a * b) * Vector3Up, Vector3Right, 1e-6f);
    // a leaves up alone, then b: up -> forward.
    EXPECT_VEC_NEAR((b * a) * Vector3Up, Vector3Forward, 1e-6f);
}

TEST(RotationEuler, AppliesZThenXThenY) {
    struct Case {
        Vector3 euler, in, out;
    };
    // Worked by hand from the axis rules above.
    const Case cases[] = {
        // x: up -> forward, then y: forward -> right.
        {{90, 90, 0}, Vector3Up, Vector3Right},
        // x: forward -> down, y leaves down alone.
        {{90, 90, 0}, Vector3Forward, Vector3Down},
        // z: right -> up, then y leaves up alone (y first would give back).
        {{0, 90, 90}, Vector3Right, Vector3Up},
        // z: right -> up, then x: up -> forward (x first would give up).
        {{90, 0, 90}, Vector3Right, Vector3Forward},
        // z: up -> left, then x leaves left alone (x first would give forward).
        {{90, 0, 90}, Vector3Up, Vector3Left},
        {{0, -90, 0}, Vector3Forward, Vector3Left},
        {{0, 0, 180}, Vector3Right, Vector3Left},
    };
    for (const Case& c : cases) {
        EXPECT_VEC_NEAR(Euler(c.euler) * c.in, c.out, 1e-6f)
            << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
    }
    // The rightmost factor of a product acts first, so z, then x, then y is written with y on the
    // left. Three different angles that are not quarter turns leave little room for a wrong order
    // to match by chance.
    EXPECT_SAME_ROTATION(
        Euler(10, 20, 30),
        AngleAxis(20, Vector3Up) * AngleAxis(10, Vector3Right) * AngleAxis(30, Vector3Forward),
        1e-4f);
}

TEST(RotationEuler, ReadBackReturnsTheSameAnglesInZeroTo360) {
    struct Case {
        Vector3 in, expected;
    };
    // Angles outside the range wrap, so -30 reads back as 330. The last row needs both rules: x
    // gives 180 - 200 = -20, which wraps to 340, y gives 30 + 180 = 210 and z gives 0 + 180 = 180.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{45, 135, 225}, {45, 135, 225}},
        {{300, 200, 100}, {300, 200, 100}},
        {{89, 10, 350}, {89, 10, 350}},
        {{271, 359, 1}, {271, 359, 1}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{30, -90, 0}, {30, 270, 0}},
        {{0, 720, 0}, {0, 0, 0}},
        {{0, 0, 180}, {0, 0, 180}},
        // x past 90 reads back as the other triple of the same rotation: (180 - x, y + 180, z +
        // 180).
        {{120, 10, 20}, {60, 190, 200}},
        {{180, 0, 0}, {0, 180, 180}},
        {{200, 30, 0}, {340, 210, 180}},
    };
    for (const Case& c : cases) {
        Quaternion q = Euler(c.in);
        Vector3 e = EulerAngles(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The upper bound is strict, which is easy to break by rounding: -1e-6 + 360 is
            // exactly 360 in float, because floats near 360 are about 3e-5 apart.
            EXPECT_LT(e[i], 360.0f);
            EXPECT_LT(AngleGap(e[i], c.expected[i]), 1e-3f)
                << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ") read back as ("
                << e.x << ", " << e.y << ", " << e.z << ")";
        }
        // Rebuilding the rotation checks that the three angles fit together, not only that each is
        // near its expected value.
        EXPECT_SAME_ROTATION(Euler(e), q, 1e-3f);
    }
}

TEST(RotationEuler, RoundTripsAcrossAGridOfAngles) {
    float worst = 0.0f;
    // Steps of 15 land exactly on x = -90 and x = 90, where the single angles are ambiguous. That
    // is why the grid compares rebuilt rotations and not the angles themselves.
    for (float x = -180.0f; x <= 180.0f; x += 15.0f) {
        for (float y = -180.0f; y <= 360.0f; y += 37.0f) {
            for (float z = -90.0f; z <= 360.0f; z += 41.0f) {
                Quaternion q = Euler(x, y, z);
                Vector3 e = EulerAngles(q);
                for (int i = 0; i < 3; ++i) {
                    ASSERT_GE(e[i], 0.0f);
                    ASSERT_LT(e[i], 360.0f);
                }
                // Keeping only the largest error gives one verdict for the grid instead of a
                // failure for each bad triple.
                worst = std::max(worst, Angle(Euler(e), q));
            }
        }
    }
    EXPECT_LT(worst, 1e-3f);
}

// With x at 90 or -90, y and z turn about the same line, so only their combination can be
// recovered, and z is read back as 0. For (90, 30, 20) y becomes 30 - 20 = 10, for (-90, 30, 20)
// it becomes 30 + 20 = 50, and for (90, 0, 45) it is -45, which wraps to 315.
TEST(RotationEuler, GimbalLockPutsTheWholeTurnInY) {
    struct Case {
        Vector3 in, expected;
    };
    // At x = 90 only y - z matters; at x = -90 only y + z.
    const Case cases[] = {
        {{90, 30, 0}, {90, 30, 0}},   {{90, 30, 20}, {90, 10, 0}}, {{-90, 30, 20}, {270, 50, 0}},
        {{270, 30, 0}, {270, 30, 0}}, {{90, 0, 45}, {90, 315, 0}},
    };
    for (const Case& c : cases) {
        Vector3 e = EulerAngles(Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_LT(AngleGap(e[i], c.expected[i]), 1e-3f)
                << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ") read back as ("
                << e.x << ", " << e.y << ", " << e.z << ")";
        }
    }
}

TEST(RotationEuler, RoundTripsNearGimbalLock) {
    // At 89.99 degrees the sine is only about 1.5e-8 below 1, which a float rounds to 1. Reading x
    // from its sine alone would therefore give 90, an error of 0.01 degrees, ten times the
    // tolerance below.
    const float xs[] = {89.0f,  89.9f,   89.99f,   89.999f, 89.9999f,  90.0f,    90.0001f, 90.01f,
                        -89.9f, -89.99f, -89.999f, -90.0f,  -90.0001f, 270.001f, 269.99f};
    // Each pair holds the y angle in its x member and the z angle in its y member.
    const Vector2 yz[] = {{0, 0}, {30, 20}, {100, 50}, {-170, 170}, {359, 1}, {45, -45}};
    for (float x : xs) {
        for (const Vector2& p : yz) {
            Quaternion q = Euler(x, p.x, p.y);
            Vector3 e = EulerAngles(q);
            ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
            // The angles are not compared one by one, since close to the lock very different y and
            // z values can name almost the same rotation.
            EXPECT_SAME_ROTATION(Euler(e), q, 1e-3f)
                << "Euler(" << x << ", " << p.x << ", " << p.y << ") read back as (" << e.x << ", "
                << e.y << ", " << e.z << ")";
        }
    }
}

TEST(RotationLook, LookingRightIsAQuarterTurnAboutUp) {
    EXPECT_SAME_ROTATION(LookRotation(Vector3Right), AngleAxis(90.0f, Vector3Up), 1e-4f);
    EXPECT_SAME_ROTATION(LookRotation(Vector3Forward), QuaternionIdentity, 1e-4f);
    // Several half turns take forward to back; the default up direction settles on the one that
    // leaves up in place.
    EXPECT_SAME_ROTATION(LookRotation(Vector3Back), AngleAxis(180.0f, Vector3Up), 1e-4f);
    // Forward already points along z, so only the roll is tested. Up has to go to right, and since
    // +90 about forward takes right to up, this is -90. The length of 5 must not matter.
    EXPECT_SAME_ROTATION(LookRotation(Vector3(0, 0, 5), Vector3Right),
                         AngleAxis(-90.0f, Vector3Forward), 1e-4f);
}

TEST(RotationLook, ForwardFollowsTheTargetAndUpStaysAsCloseAsPossible) {
    // No forward is parallel to any of the ups. If one were, the perpendicular part computed below
    // would be zero and normalising it would give NaN.
    const Vector3 forwards[] = {{1, 1, 0}, {-3, 2, 5}, {0.2f, -1, -0.3f}, {0, 0.1f, -1}};
    const Vector3 ups[] = {Vector3Up, {1, 2, 0}, Vector3Forward};
    for (const Vector3& f : forwards) {
        for (const Vector3& up : ups) {
            Quaternion q = LookRotation(f, up);
            Vector3 fn = glm::normalize(f);
            EXPECT_VEC_NEAR(q * Vector3Forward, fn, 1e-5f);
            Vector3 newUp = q * Vector3Up;
            // The best up is the part of `up` perpendicular to forward.
            Vector3 best = glm::normalize(up - fn * glm::dot(up, fn));
            EXPECT_VEC_NEAR(newUp, best, 1e-5f);
            EXPECT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-5f);
        }
    }
}

TEST(RotationLook, DegenerateInputsGiveDefiniteRotations) {
    EXPECT_EQ(LookRotation(Vector3Zero), QuaternionIdentity);
    // When forward and up are parallel their cross product is zero and gives no sideways
    // direction. Any roll is accepted here, so only the forward direction is checked.
    for (const Vector3& f : {Vector3Up, Vector3Down, Vector3(0, 3, 0)}) {
        Quaternion q = LookRotation(f, Vector3Up);  // forward parallel to up
        ASSERT_TRUE(Finite(q));
        EXPECT_VEC_NEAR(q * Vector3Forward, glm::normalize(f), 1e-5f);
    }
    // A zero up leaves the roll open in the same way, but the forward direction still has to be
    // honoured.
    Quaternion noUp = LookRotation(Vector3Right, Vector3Zero);
    ASSERT_TRUE(Finite(noUp));
    EXPECT_VEC_NEAR(noUp * Vector3Forward, Vector3Right, 1e-5f);
}

TEST(RotationFromTo, MapsOneDirectionOntoTheOtherByTheShortestTurn) {
    struct Case {
        Vector3 from, to;
    };
    // Lengths differ within some rows because only directions count. For exact opposites the cross
    // product is zero and cannot supply the axis. The offsets in the last two rows are
    // perpendicular to the starting vector, for example 3 * 1 - 1 * 3 = 0, so they bend the target
    // slightly away from the exact opposite.
    const Case cases[] = {
        {Vector3Forward, Vector3Right},
        {Vector3Up, Vector3Forward},
        {{1, 2, 3}, {-2, 0.5f, 1}},
        {{5, 0, 0}, {0, 0, 0.1f}},
        {Vector3Up, Vector3Up},
        {{1, 1, 1}, {1, 1, 1.0001f}},
        {Vector3Forward, Vector3Back},
        {Vector3Right, Vector3Left},
        {Vector3Up, Vector3Down},
        {{1, 2, 3}, {-1, -2, -3}},
        {{1, 0, 0}, {-1, 1e-4f, 0}},
        // Nearly opposite: 1 + cos is about 1e-7, as small as a float unit vector's error.
        {{1, 2, 3}, Vector3(-1, -2, -3) + 2e-4f * Vector3(3, 0, -1)},
        {{0.3f, -0.7f, 0.2f}, Vector3(-0.3f, 0.7f, -0.2f) + 6e-4f * Vector3(0.7f, 0.3f, 0)},
    };
    for (const Case& c : cases) {
        Quaternion q = FromToRotation(c.from, c.to);
        ASSERT_TRUE(Finite(q));
        EXPECT_VEC_NEAR(q * glm::normalize(c.from), glm::normalize(c.to), 1e-5f)
            << glm::to_string(c.from) << " -> " << glm::to_string(c.to);
        // A rotation with an extra roll about the target would still map the vector correctly but
        // would turn further than the angle between the two directions. This check rules that out.
        EXPECT_NEAR(Angle(QuaternionIdentity, q), Angle(c.from, c.to), 1e-2f);
    }
}

TEST(RotationFromTo, HalfTurnOfALevelDirectionIsAboutUp) {
    Quaternion q = FromToRotation(Vector3Forward, Vector3Back);
    // A half turn about any axis perpendicular to forward ends at back, so the mapping alone does
    // not settle the result. Up staying in place does.
    EXPECT_VEC_NEAR(q * Vector3Up, Vector3Up, 1e-6f);
    EXPECT_EQ(FromToRotation(Vector3Zero, Vector3Up), QuaternionIdentity);
}

TEST(RotationTowards, QuaternionStepsNeverOvershoot) {
    const Quaternion to = Euler(20, 170, 0);
    const float total = Angle(QuaternionIdentity, to);
    Quaternion current = QuaternionIdentity;
    int steps = 0;
    // The loop needs exact equality to finish, so the limit of 100 turns a target that is never
    // reached into a failed check instead of a hang.
    while (current != to && steps < 100) {
        Quaternion next = RotateTowards(current, to, 10.0f);
        float before = Angle(current, to);
        EXPECT_LE(Angle(current, next), 10.0f + 1e-3f);
        // What remains shrinks by the full 10 degrees until less than that is left, and then drops
        // to 0.
        EXPECT_NEAR(Angle(next, to), std::max(0.0f, before - 10.0f), 1e-2f);
        current = next;
        ++steps;
    }
    EXPECT_EQ(current, to);  // lands exactly on the target
    // The total is about 170.15 degrees, which makes seventeen full steps and a short eighteenth.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(total / 10.0f)));
    EXPECT_EQ(RotateTowards(QuaternionIdentity, to, 1000.0f), to);
    // q and -q are the same rotation: nothing to do.
    EXPECT_SAME_ROTATION(RotateTowards(to, -to, 5.0f), to, 1e-4f);
}

TEST(RotationTowards, VectorTurnsByTheStepAndChangesLength) {
    // Forward toward right by 30 degrees; length 2 toward 3 by at most 0.5.
    Vector3 v = RotateTowards(Vector3(0, 0, 2), Vector3(3, 0, 0), 30.0f * Deg2Rad, 0.5f);
    // Direction and length are stepped separately. Thirty degrees from forward is (sin 30, 0, cos
    // 30), and the length grows from 2 to 2.5.
    EXPECT_VEC_NEAR(v, 2.5f * Vector3(0.5f, 0, std::sqrt(3.0f) / 2), 1e-5f);
    // A big enough step lands exactly on the target.
    EXPECT_VEC_NEAR(RotateTowards(Vector3(0, 0, 2), Vector3(3, 0, 0), 10.0f, 10.0f),
                    Vector3(3, 0, 0), 1e-6f);
    // Opposite directions still turn, without NaN.
    Vector3 w = RotateTowards(Vector3Forward, Vector3Back, 90.0f * Deg2Rad, 0.0f);
    // Opposite vectors do not define a plane to turn in, so only the length and the angle are
    // checked, not which side the vector turned to.
    EXPECT_NEAR(glm::length(w), 1.0f, 1e-5f);
    EXPECT_NEAR(Angle(w, Vector3Forward), 90.0f, 1e-3f);
    // From zero it moves in a straight line.
    EXPECT_VEC_NEAR(RotateTowards(Vector3Zero, Vector3(4, 0, 0), 1.0f, 1.5f), Vector3(1.5f, 0, 0),
                    1e-6f);
}

TEST(RotationTowards, VectorStepsNeverOvershoot) {
    Vector3 current(1, 0, 0);
    const Vector3 target(-1, 0.5f, -2);
    float previous = Angle(current, target);
    // The turn of about 116 degrees takes 21 steps of 0.1 radians, and growing from length 1 to
    // about 2.29 takes 26 steps of 0.05. The remaining iterations show that the vector stays on
    // the target once there.
    for (int i = 0; i < 50; ++i) {
        current = RotateTowards(current, target, 0.1f, 0.05f);
        float angle = Angle(current, target);
        EXPECT_LE(angle, previous + 1e-4f);
        EXPECT_LE(glm::length(current), glm::length(target) + 1e-5f);
        previous = angle;
    }
    EXPECT_VEC_NEAR(current, target, 1e-5f);
}

TEST(RotationSlerp, InterpolatesTheShortWay) {
    const Quaternion quarter = AngleAxis(90.0f, Vector3Up);
    EXPECT_SAME_ROTATION(Slerp(QuaternionIdentity, quarter, 0.5f), AngleAxis(45.0f, Vector3Up),
                         1e-4f);
    EXPECT_SAME_ROTATION(Slerp(QuaternionIdentity, quarter, 0.25f), AngleAxis(22.5f, Vector3Up),
                         1e-4f);
    EXPECT_SAME_ROTATION(Slerp(QuaternionIdentity, quarter, 3.0f), quarter, 1e-4f);
    // Without the clamp, t = 2 carries the same turn on to 2 * 90 = 180 degrees.
    EXPECT_SAME_ROTATION(SlerpUnclamped(QuaternionIdentity, quarter, 2.0f),
                         AngleAxis(180.0f, Vector3Up), 1e-3f);
    // -quarter is the same rotation; the way through it is still 45 degrees at the middle.
    EXPECT_SAME_ROTATION(Slerp(QuaternionIdentity, -quarter, 0.5f), AngleAxis(45.0f, Vector3Up),
                         1e-4f);
    // A normalised Lerp does not turn at an even rate, but by symmetry it meets Slerp at the
    // middle, so 45 degrees can be expected here.
    EXPECT_SAME_ROTATION(Lerp(QuaternionIdentity, -quarter, 0.5f), AngleAxis(45.0f, Vector3Up),
                         1e-4f);
}

TEST(RotationSlerp, NormalisedLerpHitsTheEndsAndStaysUnit) {
    const Quaternion a = Euler(10, 20, 30), b = Euler(-40, 100, 5);
    EXPECT_SAME_ROTATION(Lerp(a, b, 0.0f), a, 1e-4f);
    EXPECT_SAME_ROTATION(Lerp(a, b, 1.0f), b, 1e-4f);
    EXPECT_SAME_ROTATION(Lerp(a, b, 7.0f), b, 1e-4f);
    // The step 0.125 is exact in binary, so the loop includes t = 1 itself.
    for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
        Quaternion q = Lerp(a, b, t);
        EXPECT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-5f);
        // On the shortest arc the two partial angles add up to the whole, while a detour would
        // make the sum larger. Where q lies on the arc is left open.
        EXPECT_NEAR(Angle(a, q) + Angle(q, b), Angle(a, b), 1e-2f);  // on the arc
    }
}

TEST(RotationAngle, MeasuresTheTurnBetweenRotations) {
    EXPECT_NEAR(Angle(QuaternionIdentity, AngleAxis(90.0f, Vector3Up)), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(QuaternionIdentity, AngleAxis(270.0f, Vector3Up)), 90.0f, 1e-3f);
    // The cosine of half this angle is within 4e-9 of 1 and rounds to 1 in float, so an angle
    // taken from the dot product alone would come out as 0.
    EXPECT_NEAR(Angle(QuaternionIdentity, AngleAxis(0.01f, Vector3Right)), 0.01f, 1e-5f);
    const Quaternion q = Euler(30, 40, 50);
    EXPECT_NEAR(Angle(q, -q), 0.0f, 1e-4f);
    // Multiplying on the right by a 60 degree turn puts the result 60 degrees from q, whatever q
    // is.
    EXPECT_NEAR(Angle(q, q * AngleAxis(60.0f, Vector3(1, 1, 0))), 60.0f, 1e-3f);
}

TEST(RotationSignedAngle, SignFollowsTheAxisConvention) {
    struct Case {
        Vector3 from, to, axis;
        float expected;
    };
    // The axis decides only the sign. In the last row the size is the full angle between the
    // vectors, about 79 degrees, not the 45 degrees between their projections onto the plane
    // across the axis.
    const Case cases[] = {
        {Vector3Forward, Vector3Right, Vector3Up, 90.0f},
        {Vector3Right, Vector3Forward, Vector3Up, -90.0f},
        {Vector3Forward, Vector3Right, Vector3Down, -90.0f},
        {Vector3Up, Vector3Forward, Vector3Right, 90.0f},
        {Vector3Forward, Vector3Up, Vector3Right, -90.0f},
        {Vector3Right, Vector3Up, Vector3Forward, 90.0f},
        {Vector3Up, Vector3Right, Vector3Forward, -90.0f},
        {Vector3Forward, Vector3(1, 0, 1), Vector3Up, 45.0f},
        {Vector3Forward, Vector3(-1, 5, 1), Vector3Up, -Angle(Vector3Forward, Vector3(-1, 5, 1))},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SignedAngle(c.from, c.to, c.axis), c.expected, 1e-4f)
            << glm::to_string(c.from) << " -> " << glm::to_string(c.to) << " about "
            << glm::to_string(c.axis);
    }
}

TEST(RotationSignedAngle, AgreesWithAngleAxis) {
    const Vector3 axis = glm::normalize(Vector3(1, 2, -0.5f));
    // The cross product makes v perpendicular to the axis. Otherwise v would sweep a cone, and the
    // angle between its start and end would be smaller than the turn.
    const Vector3 v = glm::normalize(glm::cross(axis, Vector3(0.3f, -1, 2)));
    // The range stops short of 180 degrees, where both signs describe the same result.
    for (float degrees = -170.0f; degrees <= 170.0f; degrees += 17.0f) {
        EXPECT_NEAR(SignedAngle(v, AngleAxis(degrees, axis) * v, axis), degrees, 1e-3f);
    }
}

TEST(RotationInverse, UndoesTheRotation) {
    // Because q is not a half turn it differs from its own inverse, so an Inverse that returned
    // its argument unchanged would fail.
    const Quaternion q = Euler(12, -70, 33);
    const Vector3 v(1, -2, 3);
    EXPECT_VEC_NEAR(Inverse(q) * (q * v), v, 1e-5f);
    EXPECT_SAME_ROTATION(q * Inverse(q), QuaternionIdentity, 1e-4f);
}

}  // namespace
}  // namespace ck
