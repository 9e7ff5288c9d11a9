#pragma once
// Round, soft-edged images made in code, so a scene can name a circle, a ring or a rounded
// rectangle without an image file (a Sprite with `shape` set and no texture). The pixels are
// white with the shape in the alpha channel: the drawing colour tints them.
#include <cstdint>
#include <vector>

namespace ck {

enum class SpriteShape : int { None = 0, Circle = 1, Ring = 2, RoundedRectangle = 3 };

struct SpriteShapeSpec {
    SpriteShape shape = SpriteShape::None;
    int size = 128;              // square, in pixels (clamped to 4..1024)
    float cornerRadius = 24.0f;  // rounded rectangle
    float ringWidth = 12.0f;     // ring
    float softness = 1.5f;       // width of the edge's fade, in pixels

    bool operator==(const SpriteShapeSpec&) const = default;
};

// RGBA8 rows from the bottom up, `size` x `size` (after clamping, returned in `size`).
std::vector<std::uint8_t> RasterizeSpriteShape(const SpriteShapeSpec& spec, int& size);

}  // namespace ck
