#pragma once
// RGBA colour with float channels, normally in [0, 1] (values above 1 are allowed for bright,
// HDR-style colours). Channels are linear numbers: no gamma handling happens here.
#include <string>
#include <string_view>

#include "engine/math/types.hpp"

namespace ck {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color clear;  // transparent black

    Vector4 ToVector4() const { return Vector4(r, g, b, a); }
    static Color FromVector4(const Vector4& v) { return Color{v.x, v.y, v.z, v.w}; }

    // Reads "#RRGGBB" or "#RRGGBBAA" (hex digits in either case). On malformed text returns
    // false and leaves `out` as it was.
    static bool TryParseHex(std::string_view text, Color& out);
    // "#RRGGBBAA" (or "#RRGGBB" without alpha), channels clamped to [0, 1] and rounded.
    std::string ToHex(bool withAlpha = true) const;

    // Exact channel comparison.
    bool operator==(const Color&) const = default;
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// Channel-wise arithmetic, alpha included.
constexpr Color operator+(const Color& x, const Color& y) {
    return Color{x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(const Color& x, const Color& y) {
    return Color{x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
constexpr Color operator*(const Color& x, const Color& y) {
    return Color{x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(const Color& c, float s) {
    return Color{c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, const Color& c) {
    return c * s;
}
constexpr Color operator/(const Color& c, float s) {
    return Color{c.r / s, c.g / s, c.b / s, c.a / s};
}

// Channel-wise, alpha included; t clamped to [0, 1] for Lerp.
Color Lerp(const Color& a, const Color& b, float t);
Color LerpUnclamped(const Color& a, const Color& b, float t);

// Hue, saturation and value to an opaque colour. Hue wraps, so 1 is red again and -0.25 is
// 0.75; saturation is clamped to [0, 1]; value below 0 counts as 0 (above 1 gives a bright
// colour).
Color HSVToRGB(float h, float s, float v);

// The inverse: hue in [0, 1), saturation and value from the colour's channels (alpha ignored).
// Grays have hue 0; black has saturation 0.
void RGBToHSV(const Color& rgb, float& h, float& s, float& v);

}  // namespace ck
