#pragma once
// Image assets as the scene side knows them: a texture's size and source file, and a sprite
// (a rectangle of a texture with a pivot and a pixel density). Pixels are the GPU renderer's
// to load.
#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/object.hpp"
#include "engine/render/rect.hpp"
#include "engine/render/sprite_shape.hpp"

namespace ck {

enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1, Mirror = 2 };

class Texture final : public Asset {
  public:
    int width = 0;
    int height = 0;
    // Image file, relative to the assets folder.
    std::string path;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
};

class Sprite final : public Asset {
  public:
    Ref<Texture> texture;
    // In texture pixels, origin bottom-left. An empty rectangle means the whole texture.
    Rect rect;
    // Normalized within the rectangle: (0.5, 0.5) is the centre.
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    // Left, bottom, right, top borders in pixels, for sliced drawing.
    Vector4 border{0.0f};

    // Without a texture, a shape drawn in code: a `shapeSize` pixels square image of a
    // circle, a ring `ringWidth` thick or a rectangle with corners of `cornerRadius`, its
    // edge fading over `softness` pixels.
    SpriteShape shape = SpriteShape::None;
    int shapeSize = 128;
    float cornerRadius = 24.0f;
    float ringWidth = 12.0f;
    float softness = 1.5f;

    // The shape this sprite draws when it has no texture (None when it has one).
    SpriteShapeSpec ShapeSpec() const;
    // The borders sliced drawing uses: `border`, or for a rounded rectangle without one its
    // corners, so that it stretches without bending them.
    Vector4 SliceBorder() const;

    // The rectangle in pixels, the texture's full size when `rect` is empty.
    Rect PixelRect() const;
    // Size in world units (pixels / pixelsPerUnit).
    Vector2 UnitSize() const;
};

}  // namespace ck
