/*
 * Derives a sprite's pixel rectangle and its unit size, and registers the texture and sprite
 * assets with their enums.
 */
#include "engine/render/texture.hpp"

#include "engine/core/type_registry.hpp"

namespace ck {

Rect Sprite::PixelRect() const {
    // Both sides must be positive; a rectangle with just one counts as empty. If there is no
    // texture either, the rectangle is returned as it is.
    if (rect.width > 0 && rect.height > 0)
        return rect;
    if (Texture* t = texture.TryGet())
        return Rect(0, 0, static_cast<float>(t->width), static_cast<float>(t->height));
    return rect;
}

Vector2 Sprite::UnitSize() const {
    // A density that is zero, negative or NaN is replaced by 100, which avoids dividing by zero. A
    // 256 x 128 pixel sprite at 100 measures 2.56 x 1.28.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return PixelRect().Size() / ppu;
}

CK_REGISTER_ENUM(FilterMode, "Engine.FilterMode",
                 {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}});
CK_REGISTER_ENUM(TextureWrapMode, "Engine.TextureWrapMode",
                 {{"Repeat", 0}, {"Clamp", 1}, {"Mirror", 2}});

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
        .Field("border", &Sprite::border);
}

}  // namespace ck
