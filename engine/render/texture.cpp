/*
 * Works out what a sprite covers in pixels and world units, whether its image comes from a texture
 * or from a generated shape. PixelRect picks the source area and UnitSize scales it, while
 * ShapeSpec and SliceBorder let a texture take precedence over the shape. The registrations below
 * expose the fields and enum values by name.
 */
#include "engine/render/texture.hpp"

#include <algorithm>

#include "engine/core/type_registry.hpp"

namespace ck {

Rect Sprite::PixelRect() const {
    // Both sides must be positive for the explicit rectangle to count. After it come the texture,
    // then the shape; with none of them the empty rectangle is returned as it is.
    if (rect.width > 0 && rect.height > 0)
        return rect;
    if (Texture* t = texture.TryGet())
        return Rect(0, 0, static_cast<float>(t->width), static_cast<float>(t->height));
    if (shape != SpriteShape::None) {
        // The same limits as in RasterizeSpriteShape, so the rectangle matches the image really
        // made; change both together.
        const auto s = static_cast<float>(std::clamp(shapeSize, 4, 1024));
        return Rect(0, 0, s, s);
    }
    return rect;
}

SpriteShapeSpec Sprite::ShapeSpec() const {
    if (texture.TryGet())
        return SpriteShapeSpec{};
    return SpriteShapeSpec{shape, shapeSize, cornerRadius, ringWidth, softness};
}

Vector4 Sprite::SliceBorder() const {
    // A border with any nonzero side is used as given, even on a rounded rectangle.
    if (border != Vector4(0.0f) || shape != SpriteShape::RoundedRectangle || texture.TryGet())
        return border;
    const float half = static_cast<float>(std::clamp(shapeSize, 4, 1024)) * 0.5f;
    // With the defaults this is 24 + 1.5 + 1 = 26.5, just past the corner's end at 25.25 pixels
    // from the image's side. The upper limit keeps a strip at least 2 pixels wide in the middle to
    // stretch.
    const float b = std::clamp(cornerRadius + softness + 1.0f, 0.0f, half - 1.0f);
    return Vector4(b);
}

Vector2 Sprite::UnitSize() const {
    // Zero, negative or NaN density falls back to 100, which avoids a division by zero; 128 pixels
    // then measure 1.28 units.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return PixelRect().Size() / ppu;
}

// The numbers repeat the enumerators' values in the headers, so a change there must be made here
// too.
CK_REGISTER_ENUM(FilterMode, "Engine.FilterMode",
                 {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}});
CK_REGISTER_ENUM(TextureWrapMode, "Engine.TextureWrapMode",
                 {{"Repeat", 0}, {"Clamp", 1}, {"Mirror", 2}});

CK_REGISTER_ENUM(SpriteShape, "Engine.SpriteShape",
                 {{"None", 0}, {"Circle", 1}, {"Ring", 2}, {"RoundedRectangle", 3}});

CK_REGISTER_TYPE(Texture, "Engine.Texture") {
    type.Base<Asset>()
        .Field("width", &Texture::width)
        .Field("height", &Texture::height)
        .Field("path", &Texture::path)
        .Field("filterMode", &Texture::filterMode)
        .Field("wrapMode", &Texture::wrapMode);
}

CK_REGISTER_TYPE(Sprite, "Engine.Sprite") {
    type.Base<Asset>()
        .Field("texture", &Sprite::texture)
        .Field("rect", &Sprite::rect)
        .Field("pivot", &Sprite::pivot)
        .Field("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .Field("border", &Sprite::border)
        .Field("shape", &Sprite::shape)
        .Field("shapeSize", &Sprite::shapeSize)
        .Field("cornerRadius", &Sprite::cornerRadius)
        .Field("ringWidth", &Sprite::ringWidth)
        .Field("softness", &Sprite::softness);
}

}  // namespace ck
