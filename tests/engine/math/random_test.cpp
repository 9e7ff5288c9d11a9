/*
 * The tests check a seedable generator, both as separate RandomState objects and through the
 * shared static Random functions. Some compare exact outputs or states, others count many draws
 * and hold the counts against the expected distribution. Seeds are fixed, so each run draws the
 * same values and a statistical limit gives the same verdict every time. Tests that reseed the
 * shared generator hold a guard that puts its state back, and tests of the extreme values build a
 * state that yields a chosen raw output.
 */
#include "engine/math/random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/core/errors.hpp"

namespace ck {
namespace {

// Restores the shared generator so tests stay independent of each other.
class GlobalRandomGuard {
  public:
    // Create the guard before the first InitState, or it saves the reseeded state. The destructor
    // also runs when a fatal ASSERT returns early from the test.
    GlobalRandomGuard() : saved_(Random::GetState()) {}
    ~GlobalRandomGuard() { Random::SetState(saved_); }

  private:
    RandomState::State saved_;
};

// Pearson's chi-square statistic of observed counts against equal expectation.
double ChiSquare(const std::vector<int>& counts) {
    double total = 0;
    for (int c : counts)
        total += c;
    // At least one draw must have been counted, since all-zero counts lead to 0 / 0. Example:
    // counts {40, 60} expect 50 each, giving 100 / 50 + 100 / 50 = 4.
    const double expected = total / static_cast<double>(counts.size());
    double chi = 0;
    for (int c : counts)
        chi += (c - expected) * (c - expected) / expected;
    return chi;
}

// The inverse of an odd number modulo 2^32 (Newton's iteration doubles the correct bits).
std::uint32_t InverseMod32(std::uint32_t a) {
    // For odd a, a * a is 1 modulo 8, so a is its own inverse to 3 bits. The rounds raise that to
    // 6, 12, 24 and 48 bits, past the 32 needed. Unsigned wraparound does the reduction modulo
    // 2^32. An even number has no inverse.
    std::uint32_t x = a;
    for (int i = 0; i < 5; ++i)
        x *= 2u - a * x;
    return x;
}

// A state whose next raw output is `wanted`: xoshiro128** outputs rotl(s1 * 5, 7) * 9.
RandomState::State StateProducing(std::uint32_t wanted) {
    // The output steps are undone in reverse order: divide by 9, rotate right by 7, divide by 5,
    // with each division done as multiplication by the inverse.
    std::uint32_t rotated = wanted * InverseMod32(9);
    std::uint32_t times5 = (rotated >> 7) | (rotated << 25);
    // The other words are 1 so that the state is not all zero even when `wanted` is 0, which makes
    // the second word 0.
    return RandomState::State{{1u, times5 * InverseMod32(5), 1u, 1u}};
}

TEST(RandomGenerator, MatchesTheReferenceAlgorithm) {
    // Worked by hand from xoshiro128**: state {1, 2, 3, 4} gives 11520, 0, 5927040.
    RandomState r;
    r.SetState(RandomState::State{{1, 2, 3, 4}});
    // The output comes from the second word: 2 * 5 = 10, rotated left by 7 is 1280, times 9 is
    // 11520. The update then turns that word into 2 ^ (3 ^ 1) = 0, hence the 0 that follows; after
    // the next update it is 1029, and 1029 * 5 * 128 * 9 = 5927040.
    EXPECT_EQ(r.NextUInt32(), 11520u);
    EXPECT_EQ(r.NextUInt32(), 0u);
    EXPECT_EQ(r.NextUInt32(), 5927040u);
}

TEST(RandomGenerator, SeedsThroughSplitMix64) {
    // splitmix64 from 0 begins 0xe220a8397b1dcdaf, 0x6e789e6aa1b965f4.
    RandomState r(0);
    // Each 64-bit output fills two words, low half first: 0xe220a8397b1dcdaf becomes 0x7b1dcdaf,
    // then 0xe220a839.
    EXPECT_EQ(r.GetState(),
              (RandomState::State{{0x7b1dcdafu, 0xe220a839u, 0xa1b965f4u, 0x6e789e6au}}));
}

TEST(RandomGenerator, SameSeedSameSequenceDifferentSeedDifferentSequence) {
    RandomState a(42), b(42), c(43);
    int differences = 0;
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(0, 1000);
        ASSERT_EQ(x, b.Range(0, 1000));
        ASSERT_EQ(a.Value(), b.Value());
        ASSERT_EQ(a.OnUnitSphere(), b.OnUnitSphere());
        // Unrelated draws from 1000 values agree about once in 1000, so nearly all 1000
        // comparisons should differ and 900 leaves ample room.
        if (x != c.Range(0, 1000))
            ++differences;
    }
    EXPECT_GT(differences, 900);
    // Reseeding a used generator must leave nothing of its earlier run behind.
    a.InitState(42);
    RandomState fresh(42);
    EXPECT_EQ(a.GetState(), fresh.GetState());
}

TEST(RandomGenerator, SavedStateReplaysTheRun) {
    RandomState r(7);
    // Some draws come first so that the saved state is one from the middle of a run, not a freshly
    // seeded one.
    for (int i = 0; i < 10; ++i)
        r.NextUInt32();
    const RandomState::State saved = r.GetState();
    std::vector<float> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(r.Range(-5.0f, 5.0f));
    r.SetState(saved);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(r.Range(-5.0f, 5.0f), first[i]) << i;
}

TEST(RandomGenerator, AllZeroStateIsRefused) {
    RandomState r(3);
    const RandomState::State before = r.GetState();
    // The xoshiro update maps the all-zero state to itself, so the generator would output 0
    // forever. The refusal must also leave the previous state in place, as the next check shows.
    EXPECT_THROW(r.SetState(RandomState::State{}), ArgumentError);
    EXPECT_EQ(r.GetState(), before);
}

TEST(RandomGlobal, StaticApiIsOneSharedSeedableGenerator) {
    GlobalRandomGuard guard;
    Random::InitState(99);
    RandomState local(99);
    for (int i = 0; i < 50; ++i) {
        // Both generators run in lockstep. A static function that consumed a different number of
        // raw outputs would upset the draws after it or the final state.
        ASSERT_EQ(Random::Range(0, 100), local.Range(0, 100));
        ASSERT_EQ(Random::Value(), local.Value());
        ASSERT_EQ(Random::InsideUnitCircle(), local.InsideUnitCircle());
    }
    EXPECT_EQ(&Random::Global(), &Random::Global());
    EXPECT_EQ(Random::GetState(), local.GetState());
}

TEST(RandomGlobal, MixedArgumentsMeanARealDraw) {
    GlobalRandomGuard guard;
    Random::InitState(5);
    static_assert(std::is_same_v<decltype(Random::Range(0, 5)), int>);
    static_assert(std::is_same_v<decltype(Random::Range(0, 2.5f)), float>);
    static_assert(std::is_same_v<decltype(Random::Range(0.0, 1.0)), float>);
    // If the mixed call drew an integer and converted it, every x would be whole; a single
    // fraction rules that out.
    bool sawFraction = false;
    for (int i = 0; i < 100; ++i) {
        float x = Random::Range(0, 2.5f);
        ASSERT_GE(x, 0.0f);
        ASSERT_LE(x, 2.5f);
        sawFraction = sawFraction || x != std::floor(x);
    }
    EXPECT_TRUE(sawFraction);
}

TEST(RandomIntegers, UpperBoundIsExcludedAndBothEndsAppear) {
    struct Case {
        int a, b;
    };
    const Case cases[] = {{-3, 4}, {0, 2}, {10, 11}, {-1000, -990}, {0, 7}};
    RandomState r(2024);
    for (const Case& c : cases) {
        // The limits start at opposite extremes so that the first draw replaces both. With at most
        // 10 possible values, missing an end in 5000 draws is practically impossible. The range
        // {10, 11} holds only 10, so there both limits meet.
        int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
        for (int i = 0; i < 5000; ++i) {
            int x = r.Range(c.a, c.b);
            ASSERT_GE(x, c.a);
            ASSERT_LT(x, c.b);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        EXPECT_EQ(lo, c.a) << c.a << ".." << c.b;
        EXPECT_EQ(hi, c.b - 1) << c.a << ".." << c.b;
    }
}

TEST(RandomIntegers, EmptyRangeReturnsTheLowerBound) {
    RandomState r(1);
    // An empty or reversed range is no error: the first argument comes back.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(7, 2), 7);
    const int min = std::numeric_limits<int>::min(), max = std::numeric_limits<int>::max();
    for (int i = 0; i < 1000; ++i) {
        // max - min does not fit in int, so the span has to be formed in a wider or unsigned type.
        int x = r.Range(min, max);  // the widest span, 2^32 - 1 values
        ASSERT_NE(x, max);
    }
}

TEST(RandomIntegers, DrawsAreUniform) {
    // df = 9; the 0.99999 quantile is about 37.
    RandomState r(12345);
    std::vector<int> counts(10, 0);
    for (int i = 0; i < 100000; ++i)
        ++counts[r.Range(0, 10)];
    EXPECT_LT(ChiSquare(counts), 40.0);

    // Three does not divide 2^32, unlike a power of two. With df = 2 the 0.99999 quantile is about
    // 23.
    std::vector<int> threes(3, 0);
    for (int i = 0; i < 30000; ++i)
        ++threes[r.Range(0, 3)];
    EXPECT_LT(ChiSquare(threes), 25.0);
}

TEST(RandomIntegers, WideSpansAreUnbiased) {
    // A span of 3 * 2^30 does not divide 2^32, so 2^32 raw values cannot spread evenly:
    // - reducing them modulo the span puts half the draws into the first third;
    // - scaling them (multiply and shift) without rejecting the excess gives every value
    //   divisible by 3 two raw values and the others one: half the draws are 0 mod 3.
    RandomState r(777);
    const std::int64_t span = 3ll << 30;
    const int lo = std::numeric_limits<int>::min();
    // lo + span is -2^31 + 3 * 2^30 = 2^30, which fits in int although the span itself does not.
    const int hi = static_cast<int>(lo + span);
    std::vector<int> thirds(3, 0), residues(3, 0);
    for (int i = 0; i < 30000; ++i) {
        // Widened before subtracting, because the offset reaches 3 * 2^30 - 1. Shifting it right
        // by 30 then gives the third, 0 to 2.
        std::int64_t offset = static_cast<std::int64_t>(r.Range(lo, hi)) - lo;
        ++thirds[static_cast<std::size_t>(offset >> 30)];
        ++residues[static_cast<std::size_t>(offset % 3)];
    }
    // df = 2; the 0.99999 quantile is about 23.
    EXPECT_LT(ChiSquare(thirds), 25.0);
    EXPECT_LT(ChiSquare(residues), 25.0);
}

TEST(RandomReals, StayWithinBothBoundsAndAreUniform) {
    RandomState r(31337);
    std::vector<int> buckets(20, 0);
    for (int i = 0; i < 100000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // Value() may return exactly 1, and 1 * 20 would index one past the last bucket, so it is
        // counted in bucket 19.
        ++buckets[std::min(19, static_cast<int>(v * 20))];
        float x = r.Range(-2.5f, 7.0f);
        ASSERT_GE(x, -2.5f);
        ASSERT_LE(x, 7.0f);
        float y = r.Range(5.0f, 1.0f);  // bounds in either order
        ASSERT_GE(y, 1.0f);
        ASSERT_LE(y, 5.0f);
    }
    // df = 19; the 0.99999 quantile is about 52.
    EXPECT_LT(ChiSquare(buckets), 55.0);
    EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
    // The span big - (-big) overflows to infinity in float, so interpolating with a plain float
    // difference would not stay finite.
    const float big = std::numeric_limits<float>::max();
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(std::isfinite(r.Range(-big, big)));
}

TEST(RandomReals, BothEndsAreReachable) {
    RandomState r;
    // Each draw advances the generator, so the state is set again before every check.
    r.SetState(StateProducing(0u));
    EXPECT_EQ(r.Value(), 0.0f);
    r.SetState(StateProducing(0xFFFFFFFFu));
    EXPECT_EQ(r.Value(), 1.0f);
    r.SetState(StateProducing(0u));
    EXPECT_EQ(r.Range(-2.0f, 0.3f), -2.0f);
    r.SetState(StateProducing(0xFFFFFFFFu));
    EXPECT_EQ(r.Range(-2.0f, 0.3f), 0.3f);
    // Equality is exact here: a + (b - a) can round to a neighbour of b in float, and the upper
    // end must still come out as b.
    r.SetState(StateProducing(0xFFFFFFFFu));
    EXPECT_EQ(r.Range(0.1f, 0.7f), 0.7f);
}

TEST(RandomShapes, PointsFillTheirShapesEvenly) {
    RandomState r(8);
    const int n = 20000;
    int innerDisc = 0, innerBall = 0, upperSphere = 0, sphereBand = 0;
    Vector3 sphereSum(0.0f), rotatedSum(0.0f);
    int rotatedBand = 0;
    for (int i = 0; i < n; ++i) {
        Vector2 p = r.InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        // Half the radius holds 0.5^2 = 1/4 of the disc and 0.5^3 = 1/8 of the ball. A radius
        // drawn uniformly would put half the points there and crowd the centre.
        if (glm::length(p) < 0.5f)
            ++innerDisc;

        Vector3 b = r.InsideUnitSphere();
        ASSERT_LE(glm::length(b), 1.0f + 1e-6f);
        if (glm::length(b) < 0.5f)
            ++innerBall;

        Vector3 s = r.OnUnitSphere();
        ASSERT_NEAR(glm::length(s), 1.0f, 1e-5f);
        sphereSum += s;
        if (s.y > 0)
            ++upperSphere;
        if (std::fabs(s.z) < 0.5f)
            ++sphereBand;  // a uniform sphere has uniform z

        Quaternion q = r.RotationUniform();
        ASSERT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-5f);
        // A uniform rotation carries a fixed direction to a uniform point on the sphere, so its x
        // must pass the same band test as z above.
        Vector3 f = q * Vector3(0, 0, 1);
        rotatedSum += f;
        if (std::fabs(f.x) < 0.5f)
            ++rotatedBand;
    }
    // Standard errors are below 0.004 for every fraction here: 0.02 is five of them.
    EXPECT_NEAR(innerDisc / double(n), 0.25, 0.02);
    EXPECT_NEAR(innerBall / double(n), 0.125, 0.02);
    EXPECT_NEAR(upperSphere / double(n), 0.5, 0.02);
    EXPECT_NEAR(sphereBand / double(n), 0.5, 0.02);
    // The mean of 20000 independent unit vectors has a typical length of 1 / sqrt(20000), about
    // 0.007, so 0.03 is some four times that.
    EXPECT_LT(glm::length(sphereSum / float(n)), 0.03f);
    EXPECT_NEAR(rotatedBand / double(n), 0.5, 0.02);
    EXPECT_LT(glm::length(rotatedSum / float(n)), 0.03f);
}

TEST(RandomShapes, ColorHSVDrawsWithinTheGivenRanges) {
    RandomState r(4);
    for (int i = 0; i < 200; ++i) {
        // Equal lower and upper limits pin hue 0, saturation 1 and value 1, which is pure red.
        Color red = r.ColorHSV(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        ASSERT_EQ(red, Color::red);
        Color c = r.ColorHSV(0.0f, 1.0f, 0.0f, 1.0f, 0.2f, 0.6f, 0.3f, 0.4f);
        float h, s, v;
        RGBToHSV(c, h, s, v);
        // The value has gone from HSV to RGB and back, so it gets rounding slack; alpha takes no
        // part in that conversion and is held to its exact limits.
        ASSERT_GE(v, 0.2f - 1e-6f);
        ASSERT_LE(v, 0.6f + 1e-6f);
        ASSERT_GE(c.a, 0.3f);
        ASSERT_LE(c.a, 0.4f);
    }
}

}  // namespace
}  // namespace ck
