#include "engine/math/random.hpp"

#include <cmath>

#include "engine/core/errors.hpp"
#include "engine/math/scalar.hpp"

// Fused multiply-adds would change the last bit of some draws on machines that have them;
// keep every product and sum rounded on its own so a seed means the same numbers everywhere.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace ck {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

constexpr std::uint32_t k24Bits = (1u << 24) - 1;

}  // namespace

void RandomState::InitState(std::uint32_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix64(x);
    std::uint64_t b = SplitMix64(x);
    state_.s[0] = static_cast<std::uint32_t>(a);
    state_.s[1] = static_cast<std::uint32_t>(a >> 32);
    state_.s[2] = static_cast<std::uint32_t>(b);
    state_.s[3] = static_cast<std::uint32_t>(b >> 32);
    if (state_ == State{})
        state_.s[0] = 1;  // unreachable in practice, but never stuck at 0
}

void RandomState::SetState(const State& state) {
    if (state == State{}) {
        throw ArgumentError("a random state of all zeros would only ever produce zeros");
    }
    state_ = state;
}

std::uint32_t RandomState::NextUInt32() {
    std::uint32_t* s = state_.s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int RandomState::Range(int a, int b) {
    if (b <= a)
        return a;
    // Lemire's multiply-and-reject: unbiased, and rarely needs a second draw.
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt32()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;  // 2^32 mod span
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt32()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(a + static_cast<std::int64_t>(m >> 32));
}

float RandomState::Value() {
    return static_cast<float>(NextUInt32() >> 8) / static_cast<float>(k24Bits);
}

float RandomState::Range(float a, float b) {
    // In double, b - a is exact and cannot overflow, so v = 0 and v = 1 give exactly a and b
    // and nothing in between rounds past either end.
    const double v = Value();
    return static_cast<float>(a + (static_cast<double>(b) - a) * v);
}

float RandomState::Signed() {
    return static_cast<float>(NextUInt32() >> 8) * (2.0f / static_cast<float>(k24Bits)) - 1.0f;
}

// The shapes below draw points in a cube and reject those outside the ball: plain arithmetic,
// so a seed gives the same points everywhere (sin and cos differ between maths libraries).
Vector2 RandomState::InsideUnitCircle() {
    for (;;) {
        float x = Signed(), y = Signed();
        if (x * x + y * y <= 1.0f)
            return Vector2(x, y);
    }
}

Vector3 RandomState::InsideUnitSphere() {
    for (;;) {
        float x = Signed(), y = Signed(), z = Signed();
        if (x * x + y * y + z * z <= 1.0f)
            return Vector3(x, y, z);
    }
}

Vector3 RandomState::OnUnitSphere() {
    for (;;) {
        float x = Signed(), y = Signed(), z = Signed();
        float sqr = x * x + y * y + z * z;
        // Points very near the centre would normalise badly.
        if (sqr <= 1.0f && sqr > 1e-4f) {
            float inv = 1.0f / std::sqrt(sqr);
            return Vector3(x * inv, y * inv, z * inv);
        }
    }
}

Quaternion RandomState::RotationUniform() {
    // A uniform point on the 4D unit sphere is a uniform rotation.
    for (;;) {
        float x = Signed(), y = Signed(), z = Signed(), w = Signed();
        float sqr = x * x + y * y + z * z + w * w;
        if (sqr <= 1.0f && sqr > 1e-4f) {
            float inv = 1.0f / std::sqrt(sqr);
            return Quaternion(w * inv, x * inv, y * inv, z * inv);
        }
    }
}

Color RandomState::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                            float valueMin, float valueMax, float alphaMin, float alphaMax) {
    const float h = LerpUnclamped(hueMin, hueMax, Value());
    const float s = LerpUnclamped(saturationMin, saturationMax, Value());
    const float v = LerpUnclamped(valueMin, valueMax, Value());
    Color c = HSVToRGB(h, s, v);
    c.a = LerpUnclamped(alphaMin, alphaMax, Value());
    return c;
}

RandomState& Random::Global() {
    static RandomState state(0);
    return state;
}

}  // namespace ck
