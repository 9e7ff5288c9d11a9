#include "engine/render/screen.hpp"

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
    if (width < 1 || height < 1) {
        throw ArgumentOutOfRangeError("Screen size must be at least 1 x 1, got " +
                                      std::to_string(width) + " x " + std::to_string(height));
    }
    RenderWorld& w = RenderWorld::Get();
    w.screenWidth = width;
    w.screenHeight = height;
}

void Screen::SetDpi(float dpi) {
    if (!(dpi > 0) || !std::isfinite(dpi))
        throw ArgumentOutOfRangeError("Screen dpi must be positive");
    RenderWorld::Get().screenDpi = dpi;
}

}  // namespace ck
