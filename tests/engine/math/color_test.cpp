/*
 * Checks the colour type's conversions to and from HSV, hex text and four-component vectors, and
 * its channel arithmetic. HSV is fixed first by hand-worked tables in each direction and then by a
 * round trip over a grid, so two errors that cancel out in the round trip still show up against
 * the tables. Hue, saturation and value are all fractions of 1, which makes a hue of 1 a full
 * turn. The tests share no state and can run in any order.
 */
#include "engine/math/color.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/math_expect.hpp"

namespace ck {
namespace {

TEST(ColorHSV, PrimariesAndSecondariesSitOnTheHueCircle) {
    struct Case {
        float h, s, v;
        Color rgb;
    };
    // A negative hue wraps upward, so -0.5 becomes 0.5, which is cyan. With saturation 0 the hue
    // has no effect and each channel equals the value; with value 0 the result is black whatever
    // the other two are.
    const Case cases[] = {
        {0.0f, 1, 1, Color::red},
        {1.0f / 3, 1, 1, Color::green},
        {2.0f / 3, 1, 1, Color::blue},
        {1.0f / 6, 1, 1, Color::yellow},
        {0.5f, 1, 1, Color::cyan},
        {5.0f / 6, 1, 1, Color::magenta},
        {1.0f, 1, 1, Color::red},    // hue 1 wraps to red
        {-1e-9f, 1, 1, Color::red},  // wraps to 1 - 1e-9, which rounds to 1 in float
        {-0.5f, 1, 1, Color::cyan},
        {0.7f, 0, 1, Color::white},
        {0.3f, 0, 0.5f, Color::gray},
        {0.9f, 1, 0, Color::black},
        // h * 6 = 1.5: sector 1, f = 0.5: p = 0.8 * 0.5, q = 0.8 * (1 - 0.25).
        {0.25f, 0.5f, 0.8f, Color{0.6f, 0.8f, 0.4f, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_COLOR_NEAR(HSVToRGB(c.h, c.s, c.v), c.rgb, 1e-6f)
            << "HSVToRGB(" << c.h << ", " << c.s << ", " << c.v << ")";
    }
}

TEST(ColorHSV, RGBToHSVReadsBackHueSaturationAndValue) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Gray and black have no hue, so 0 is the agreed answer where the usual formula would divide
    // by a zero channel spread. In the last row red is the largest channel and the spread is 1, so
    // the hue is (0 - 0.5) / 6 = -1/12, which must wrap to 11/12.
    const Case cases[] = {
        {Color::red, 0, 1, 1},
        {Color::green, 1.0f / 3, 1, 1},
        {Color::blue, 2.0f / 3, 1, 1},
        {Color::magenta, 5.0f / 6, 1, 1},
        {Color::gray, 0, 0, 0.5f},
        {Color::black, 0, 0, 0},
        {Color{0.6f, 0.8f, 0.4f, 1}, 0.25f, 0.5f, 0.8f},
        {Color{1.0f, 0.0f, 0.5f, 1}, 11.0f / 12, 1, 1},  // red with some blue: hue below 1
    };
    for (const Case& c : cases) {
        // Starting at -1, which no row expects, turns an output that was never written into a
        // mismatch.
        float h = -1, s = -1, v = -1;
        RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-6f);
        EXPECT_NEAR(s, c.s, 1e-6f);
        EXPECT_NEAR(v, c.v, 1e-6f);
    }
}

TEST(ColorHSV, RoundTripsOverAGrid) {
    for (float h = 0.0f; h < 1.0f; h += 1.0f / 37) {
        // Saturation and value start at 0.1 because at 0 the hue is lost and could not be read
        // back.
        for (float s = 0.1f; s <= 1.0f; s += 0.3f) {
            for (float v = 0.1f; v <= 1.0f; v += 0.3f) {
                float h2, s2, v2;
                RGBToHSV(HSVToRGB(h, s, v), h2, s2, v2);
                ASSERT_GE(h2, 0.0f);
                ASSERT_LT(h2, 1.0f);
                float dh = std::fabs(h2 - h);
                // Hue is circular, so the error is measured the shorter way round: 0 read back as
                // 0.999995 is off by 0.000005, not by nearly 1.
                EXPECT_LT(std::min(dh, 1.0f - dh), 1e-5f) << h << " " << s << " " << v;
                EXPECT_NEAR(s2, s, 1e-5f);
                EXPECT_NEAR(v2, v, 1e-5f);
            }
        }
    }
}

TEST(ColorHSV, OutOfRangeInputsStayFinite) {
    // Infinity and NaN have no fractional part to use as a hue, and a float as large as 1e30 has
    // no fractional bits left. No particular colour is expected, only finite channels.
    for (float h : {INFINITY, NAN, -1e30f, 1e30f}) {
        Color c = HSVToRGB(h, 1, 1);
        EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b)) << h;
    }
    EXPECT_COLOR_NEAR(HSVToRGB(0.0f, 2.0f, 1.0f), Color::red, 1e-6f);  // saturation clamped
}

TEST(ColorHex, ParsesSixAndEightDigits) {
    Color c;
    ASSERT_TRUE(Color::TryParseHex("#FF8000", c));
    // The byte 0x80 is 128, so it reads as 128/255, slightly above one half. Six digits leave
    // alpha at 1.
    EXPECT_EQ(c, (Color{1.0f, 128.0f / 255, 0.0f, 1.0f}));
    ASSERT_TRUE(Color::TryParseHex("#ff800040", c));
    EXPECT_EQ(c, (Color{1.0f, 128.0f / 255, 0.0f, 64.0f / 255}));
    ASSERT_TRUE(Color::TryParseHex("#aBcDeF", c));
    EXPECT_EQ(c, (Color{171.0f / 255, 205.0f / 255, 239.0f / 255, 1.0f}));
    EXPECT_EQ(c.ToHex(), "#ABCDEFFF");
    EXPECT_EQ(c.ToHex(false), "#ABCDEF");
    ASSERT_TRUE(Color::TryParseHex(Color{0.2f, 0.4f, 0.6f, 0.8f}.ToHex(), c));
    // Hex text keeps 8 bits per channel, so a round trip may move a channel by up to half a step.
    EXPECT_COLOR_NEAR(c, (Color{0.2f, 0.4f, 0.6f, 0.8f}), 0.5f / 255);
}

TEST(ColorHex, MalformedTextIsRejectedAndLeavesTheColourAlone) {
    // The entries with a sign, an inner space or "0x" have the right number of characters, so a
    // length check alone would let them through, and number parsers in the style of strtol accept
    // signs and "0x".
    const char* bad[] = {"",        "#",        "FF8000",   "#FF800",     "#FF80000",
                         "#GG0000", "#FF8000 ", " #FF8000", "#FF8000AAB", "#+F0000",
                         "#-F0000", "#0xFF00",  "red",      "#FF 000",    "##FF8000"};
    for (const char* text : bad) {
        // "#FF8000AAB" starts with valid pairs, so a parser that stored channels as it read them
        // would change magenta's green from 0 to 128/255 before failing.
        Color c = Color::magenta;
        EXPECT_FALSE(Color::TryParseHex(text, c)) << '"' << text << '"';
        EXPECT_EQ(c, Color::magenta) << '"' << text << '"';
    }
    Color c = Color::magenta;
    // The explicit length of 7 keeps the NUL and the digits after it in the string. The literal is
    // split because an octal escape takes up to three digits, so "\0000" would be read as a NUL
    // and a single 0.
    EXPECT_FALSE(Color::TryParseHex(std::string("#FF\0"
                                                "000",
                                                7),
                                    c));  // embedded NUL
}

TEST(ColorHex, ToHexClampsChannels) {
    // NaN is written as 00, like a negative channel. Alpha 0.5 scales to 127.5 and rounds up to
    // 128, which is 80 in hex.
    EXPECT_EQ((Color{2.0f, -1.0f, NAN, 0.5f}).ToHex(), "#FF000080");
}

TEST(ColorArithmetic, ChannelWiseOperatorsAndLerp) {
    const Color a{0.2f, 0.4f, 0.6f, 1.0f}, b{0.5f, 0.5f, 0.5f, 0.5f};
    // Arithmetic does not clamp: blue 1.1 and alpha 1.5 are kept as they are.
    EXPECT_COLOR_NEAR(a + b, (Color{0.7f, 0.9f, 1.1f, 1.5f}), 1e-6f);
    EXPECT_COLOR_NEAR(a - b, (Color{-0.3f, -0.1f, 0.1f, 0.5f}), 1e-6f);
    EXPECT_COLOR_NEAR(a * b, (Color{0.1f, 0.2f, 0.3f, 0.5f}), 1e-6f);
    EXPECT_COLOR_NEAR(a * 2.0f, (Color{0.4f, 0.8f, 1.2f, 2.0f}), 1e-6f);
    EXPECT_COLOR_NEAR(2.0f * a, a * 2.0f, 0.0f);
    EXPECT_COLOR_NEAR(a / 2.0f, (Color{0.1f, 0.2f, 0.3f, 0.5f}), 1e-6f);
    EXPECT_COLOR_NEAR(Lerp(Color::black, Color::white, 0.25f), (Color{0.25f, 0.25f, 0.25f, 1}),
                      1e-6f);
    EXPECT_EQ(Lerp(Color::black, Color::white, 4.0f), Color::white);
    // Going twice the way from black to gray gives 2 * 0.5 = 1 per channel, while alpha stays 1
    // because both ends have it.
    EXPECT_COLOR_NEAR(LerpUnclamped(Color::black, Color::gray, 2.0f), Color::white, 1e-6f);
    // Alpha is interpolated like the other channels, so halfway from clear to red is half
    // transparent as well as half red.
    EXPECT_COLOR_NEAR(Lerp(Color::clear, Color::red, 0.5f), (Color{0.5f, 0, 0, 0.5f}), 1e-6f);
    EXPECT_TRUE(a == (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
}

TEST(ColorVector4, ConvertsBothWays) {
    const Color c{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(c.ToVector4(), Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(Color::FromVector4(Vector4(0.1f, 0.2f, 0.3f, 0.4f)), c);
    EXPECT_EQ(Color{}.a, 1.0f);  // opaque by default
}

}  // namespace
}  // namespace ck
