/*
 * Works out the size, material and bounds of a sprite. DrawnSize picks the size by draw mode, and
 * WorldBounds builds a flat local box from it and sends it through TransformBounds.
 */
#include "engine/render/sprite_renderer.hpp"

#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/render/render_world.hpp"

namespace ck {

Vector2 SpriteRenderer::DrawnSize() const {
    if (drawMode != SpriteDrawMode::Simple)
        return size;
    const Sprite* s = sprite.TryGet();
    return s ? s->UnitSize() : Vector2(0.0f);
}

ck::Material* SpriteRenderer::EffectiveMaterial(int slot) const {
    if (ck::Material* m = Renderer::EffectiveMaterial(slot))
        return m;
    // Only slot 0 has a default; further empty slots yield null.
    return slot == 0 ? RenderWorld::Get().DefaultSpriteMaterial() : nullptr;
}

Bounds SpriteRenderer::WorldBounds() const {
    Bounds local;
    Vector2 drawn = DrawnSize();
    Vector2 pivot = sprite ? sprite->pivot : Vector2(0.5f);
    // Sliced and tiled sprites ignore the sprite's pivot and are centred on the entity.
    if (drawMode != SpriteDrawMode::Simple)
        pivot = Vector2(0.5f);
    // The box moves opposite to the pivot so that the pivot lands on the entity's origin. For a 2
    // x 1 sprite with pivot (0, 0), the centre is (1, 0.5) and the extents are (1, 0.5).
    local.center = Vector3((Vector2(0.5f) - pivot) * drawn, 0.0f);
    local.extents = Vector3(drawn * 0.5f, 0.0f);
    return TransformBounds(local, GetTransform().LocalToWorldMatrix());
}

CK_REGISTER_ENUM(SpriteDrawMode, "Engine.SpriteDrawMode",
                 {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}});

CK_REGISTER_TYPE(SpriteRenderer, "Engine.SpriteRenderer") {
    type.Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size);
}

}  // namespace ck
