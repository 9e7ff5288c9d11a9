/*
 * Supplies GoogleTest predicate-formatters for vectors, rotations and colours, and the EXPECT
 * macros that call them. Each macro hands over the source text of its arguments along with their
 * values, so a failure can show both the expression and what it evaluated to. Colours are turned
 * into four-component vectors and go through the vector check, while rotations are judged by the
 * angle between them.
 */
#pragma once
// Tolerant comparisons for math tests, with readable failure messages.
#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>

#include <cmath>
#include <sstream>

#include "engine/math/color.hpp"
#include "engine/math/rotation.hpp"
#include "engine/math/types.hpp"

namespace ck::test {

// The tolerance applies to each component, not to the distance: offsets of 0.08 on three axes pass
// at 0.1, though the vectors lie about 0.139 apart.
template <int N>
::testing::AssertionResult VecNear(const char* aExpr, const char* bExpr, const char*,
                                   const glm::vec<N, float>& a, const glm::vec<N, float>& b,
                                   float tolerance) {
    for (int i = 0; i < N; ++i) {
        // Written as a negated <= so that a NaN difference fails; a plain > would let it through.
        if (!(std::fabs(a[i] - b[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << aExpr << " = " << glm::to_string(a) << " differs from " << bExpr << " = "
                   << glm::to_string(b) << " by more than " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

// Same rotation (q and -q count as equal), within toleranceDegrees.
inline ::testing::AssertionResult SameRotation(const char* aExpr, const char* bExpr, const char*,
                                               const Quaternion& a, const Quaternion& b,
                                               float toleranceDegrees) {
    float angle = Angle(a, b);
    // The finite check rejects an infinite angle even when the tolerance is infinite too.
    if (std::isfinite(angle) && angle <= toleranceDegrees)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << aExpr << " = " << glm::to_string(a) << " and " << bExpr << " = " << glm::to_string(b)
           << " are " << angle << " degrees apart (tolerance " << toleranceDegrees << ")";
}

inline ::testing::AssertionResult ColorNear(const char* aExpr, const char* bExpr, const char*,
                                            const Color& a, const Color& b, float tolerance) {
    return VecNear<4>(aExpr, bExpr, "", a.ToVector4(), b.ToVector4(), tolerance);
}

}  // namespace ck::test

// N is deduced from the arguments, so both must be float glm vectors of the same size.
#define EXPECT_VEC_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::ck::test::VecNear, a, b, tol)
#define EXPECT_SAME_ROTATION(a, b, tolDeg) \
    EXPECT_PRED_FORMAT3(::ck::test::SameRotation, a, b, tolDeg)
#define EXPECT_COLOR_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::ck::test::ColorNear, a, b, tol)
