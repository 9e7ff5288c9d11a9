/*
 * Answers questions about the screen from the current engine's RenderWorld. The getters fall back
 * to the default size and density when no engine is current, while the setters have no such
 * fallback and need one. The safe area is worked out from the size and insets on each call, so it
 * follows a resize.
 */
#include "engine/render/screen.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/render/render_world.hpp"

namespace ck {

int Screen::Width() {
    return Engine::HasCurrent() ? RenderWorld::Get().screenWidth : kDefaultWidth;
}

int Screen::Height() {
    return Engine::HasCurrent() ? RenderWorld::Get().screenHeight : kDefaultHeight;
}

Vector2 Screen::Size() {
    if (!Engine::HasCurrent())
        return {static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight)};
    const RenderWorld& world = RenderWorld::Get();
    return {static_cast<float>(world.screenWidth), static_cast<float>(world.screenHeight)};
}

float Screen::Dpi() {
    return Engine::HasCurrent() ? RenderWorld::Get().screenDpi : kDefaultDpi;
}

void Screen::SetResolution(int width, int height) {
    // Both sizes are checked before either is stored, so a rejected call leaves the old resolution
    // whole.
    if (width < 1 || height < 1) {
        throw ArgumentOutOfRangeError("Screen size must be at least 1 x 1, got " +
                                      std::to_string(width) + " x " + std::to_string(height));
    }
    RenderWorld& w = RenderWorld::Get();
    w.screenWidth = width;
    w.screenHeight = height;
}

Rect Screen::SafeArea() {
    const float w = static_cast<float>(Width()), h = static_cast<float>(Height());
    if (!Engine::HasCurrent())
        return Rect(0, 0, w, h);
    const Vector4 in = RenderWorld::Get().safeAreaInsets;
    // Left and bottom are limited first and right and top get what remains, so the size never goes
    // negative. On a 1280 wide screen, insets of 1000 and 500 become 1000 and 280, leaving width
    // 0.
    const float left = std::min(in.x, w), bottom = std::min(in.y, h);
    const float right = std::min(in.z, w - left), top = std::min(in.w, h - bottom);
    return Rect(left, bottom, w - left - right, h - bottom - top);
}

void Screen::SetSafeAreaInsets(float left, float bottom, float right, float top) {
    // NaN and infinity count as no inset, like negative values.
    auto clean = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    RenderWorld::Get().safeAreaInsets =
        Vector4(clean(left), clean(bottom), clean(right), clean(top));
}

void Screen::SetDpi(float dpi) {
    // Written as a negated test so that NaN, which fails every comparison, is rejected too.
    if (!(dpi > 0) || !std::isfinite(dpi))
        throw ArgumentOutOfRangeError("Screen dpi must be positive");
    RenderWorld::Get().screenDpi = dpi;
}

}  // namespace ck
