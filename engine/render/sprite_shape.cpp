/*
 * Draws a sprite shape by measuring, for each pixel centre, the signed distance to the shape's
 * edge and turning it into alpha. The sizes are first clamped against each other in order: image
 * size, softness, outer radius, then corner and ring, each limit resting on the one before.
 */
#include "engine/render/sprite_shape.hpp"

#include <algorithm>
#include <cmath>

namespace ck {

std::vector<std::uint8_t> RasterizeSpriteShape(const SpriteShapeSpec& spec, int& size) {
    size = std::clamp(spec.size, 4, 1024);
    const float half = static_cast<float>(size) * 0.5f;
    // Soft edges need a little room inside the texture, and never fade over nothing.
    const float soft = std::isfinite(spec.softness) ? std::clamp(spec.softness, 0.5f, half) : 1.0f;
    // Leaves room for the outer half of the fade. With size 128 and softness 1.5 this is 62.75, so
    // the fade ends at 63.5, the centre of the outermost pixels. It is at least 0.5, which keeps
    // the ring's clamp range valid.
    const float outer = half - soft * 0.5f - 0.5f;
    const float corner =
        std::isfinite(spec.cornerRadius) ? std::clamp(spec.cornerRadius, 0.0f, outer) : 0.0f;
    const float ring =
        std::isfinite(spec.ringWidth) ? std::clamp(spec.ringWidth, 0.5f, outer) : 1.0f;
    // Everything starts at 255, so the loop only has to write alpha.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - half;
            const float dy = static_cast<float>(y) + 0.5f - half;
            // Signed distance to the shape's edge: negative inside.
            float d = 0.0f;
            switch (spec.shape) {
                case SpriteShape::Circle:
                    d = std::hypot(dx, dy) - outer;
                    break;
                case SpriteShape::Ring: {
                    const float r = std::hypot(dx, dy);
                    // The larger of the distances to the outer edge and to the hole. With outer
                    // 62.75 and ring 12 the hole's radius is 50.75, and the middle of the band
                    // gets -6.
                    d = std::max(r - outer, (outer - ring) - r);
                    break;
                }
                case SpriteShape::RoundedRectangle: {
                    const float inner = outer - corner;
                    const float qx = std::abs(dx) - inner;
                    const float qy = std::abs(dy) - inner;
                    // The first term measures outside the inner square, the second inside it;
                    // subtracting the corner radius then rounds the corners.
                    d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                        std::min(std::max(qx, qy), 0.0f) - corner;
                    break;
                }
                case SpriteShape::None:
                    d = -1.0f;
                    break;
            }
            // Alpha is one half on the edge itself, full at half the softness inside and zero at
            // half the softness outside.
            const float a = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
            px[(static_cast<std::size_t>(y) * size + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    return px;
}

}  // namespace ck
