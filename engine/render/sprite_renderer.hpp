#pragma once
// A 2D image in the xy plane of its entity, tinted by a colour.
#include "engine/math/color.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace ck {

enum class SpriteDrawMode : int { Simple = 0, Sliced = 1, Tiled = 2 };

class SpriteRenderer final : public Renderer {
  public:
    Ref<Sprite> sprite;
    Color color = Color::white;
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // The drawn size in local units for sliced and tiled drawing.
    Vector2 size{1.0f, 1.0f};

    // Local size drawn: the sprite's own size in simple mode, `size` otherwise.
    Vector2 DrawnSize() const;
    ck::Material* EffectiveMaterial(int slot) const override;
    Bounds WorldBounds() const override;
};

}  // namespace ck
