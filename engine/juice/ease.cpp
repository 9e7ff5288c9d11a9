/*
 * Turns linear progress into eased progress with one closed formula per curve. EaseValue settles
 * both ends before the switch, so the formulas only see t strictly between 0 and 1, and the bounce
 * is split off into a helper of four parabolas. The enum is also registered by name and number.
 */
#include "engine/juice/ease.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.hpp"

namespace ck {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

float OutBounce(float t) {
    // n is d squared, which makes neighbouring arcs meet at 1: the first gives 7.5625 / 2.75² = 1
    // at t = 1/d, and the second, 0.5/d from its centre, gives 0.25 + 0.75 = 1.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    // NaN fails this comparison too and yields 0.
    if (!(t > 0.0f))
        return 0.0f;
    // Needed for an exact landing: the OutElastic formula alone would give about 1.0005 at t = 1.
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f - 0.5f * std::cos(t * kPi);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f)
                return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InBack:
            // Below zero until t is about 0.63; t = 0.5 gives about -0.088.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::InOutBack: {
            // Both halves use this larger overshoot on doubled time and meet at 0.5 when t = 0.5.
            constexpr float s = kBack * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * u * u * ((s + 1.0f) * u - s);
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) *
                       std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) +
                   1.0f;
        case Ease::OutBounce:
            return OutBounce(t);
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

// These numbers must stay equal to the enumerator values in the header.
CK_REGISTER_ENUM(Ease, "Engine.Ease",
                 {{"Linear", 0},
                  {"InSine", 1},
                  {"OutSine", 2},
                  {"InOutSine", 3},
                  {"InQuad", 4},
                  {"OutQuad", 5},
                  {"InOutQuad", 6},
                  {"InCubic", 7},
                  {"OutCubic", 8},
                  {"InOutCubic", 9},
                  {"InBack", 10},
                  {"OutBack", 11},
                  {"InOutBack", 12},
                  {"OutElastic", 13},
                  {"OutBounce", 14}});

}  // namespace ck
