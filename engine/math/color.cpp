/*
 * Converts colours to and from hex text and HSV, and blends them. Hex parsing and formatting map
 * each channel between 0..1 and a byte, while the HSV pair splits the hue circle into six sectors,
 * each with its own order of the channels.
 */
#include "engine/math/color.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.hpp"

namespace ck {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char HexChar(int nibble) {
    return "0123456789ABCDEF"[nibble & 0xF];
}

}  // namespace

bool Color::TryParseHex(std::string_view text, Color& out) {
    if (text.size() != 7 && text.size() != 9)
        return false;
    if (text[0] != '#')
        return false;
    // Alpha starts at 1 so that the short form is opaque. Parsing into a local array keeps a bad
    // later digit from leaving the output half written.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const std::size_t count = (text.size() - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        int hi = HexDigit(text[1 + 2 * i]);
        int lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color{channels[0], channels[1], channels[2], channels[3]};
    return true;
}

std::string Color::ToHex(bool withAlpha) const {
    const float channels[4] = {r, g, b, a};
    std::string text = "#";
    for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
        // NaN fails both comparisons inside Clamp01 and would reach the cast: treat it as 0.
        float c = std::isnan(channels[i]) ? 0.0f : Clamp01(channels[i]);
        // Rounds to nearest: 0.5 gives 127.5, then 128, written as "80".
        int byte = static_cast<int>(std::lround(c * 255.0f));
        text += HexChar(byte >> 4);
        text += HexChar(byte);
    }
    return text;
}

Color Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

// Values of t outside 0..1 extrapolate: from 0.2 to 0.4, t = 2 gives 0.6.
Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

Color HSVToRGB(float h, float s, float v) {
    // Subtracting the floor wraps negative hues too. NaN or infinity becomes 0, since converting
    // it to an int sector below would be undefined.
    h = std::isfinite(h) ? h - std::floor(h) : 0.0f;
    s = Clamp01(s);
    v = std::max(0.0f, v);
    float scaled = h * 6.0f;
    int sector = static_cast<int>(std::floor(scaled));
    float f = scaled - static_cast<float>(sector);
    // p is the lowest channel, q falls and t rises across the sector. Hue 0.25 with s = v = 1
    // gives sector 1, f = 0.5, p = 0 and q = 0.5, so the colour is (0.5, 1, 0).
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector % 6) {  // 6 only when rounding pushes h * 6 up to 6: that is red again
        case 0:
            return Color{v, t, p, 1.0f};
        case 1:
            return Color{q, v, p, 1.0f};
        case 2:
            return Color{p, v, t, 1.0f};
        case 3:
            return Color{p, q, v, 1.0f};
        case 4:
            return Color{t, p, v, 1.0f};
        default:
            return Color{v, p, q, 1.0f};
    }
}

void RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    float max = std::max({rgb.r, rgb.g, rgb.b});
    float min = std::min({rgb.r, rgb.g, rgb.b});
    float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Grays leave here, before the divisions by delta.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float hue;
    if (max == rgb.r) {
        hue = (rgb.g - rgb.b) / delta;  // in [-1, 1]
    } else if (max == rgb.g) {
        hue = 2.0f + (rgb.b - rgb.r) / delta;
    } else {
        hue = 4.0f + (rgb.r - rgb.g) / delta;
    }
    // Brings negative hues from the red branch back into range: (1, 0, 0.5) gives -0.5 / 6, which
    // wraps to about 0.917.
    h = Repeat(hue / 6.0f, 1.0f);
}

}  // namespace ck
