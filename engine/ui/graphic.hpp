#pragma once
// Graphic: the base of everything a canvas draws (images, text). A graphic has a colour,
// an optional material, and takes part in pointer raycasts while `raycastTarget` is on.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"
#include "engine/math/types.hpp"

namespace ck {

class Camera;
class Canvas;
class Material;
class RectTransform;

class Graphic : public Component {
  public:
    Color color = Color::white;
    bool raycastTarget = true;
    // None draws with the UI default.
    Ref<ck::Material> material;

    // The nearest enabled canvas at or above this element, or nullptr.
    Canvas* GetCanvas() const;
    RectTransform* GetRectTransform() const;
    // A tint multiplied into `color` when drawn (selectables show their state with it).
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }
    Color DrawnColor() const { return color * tint_; }

    // Whether the screen point falls on this graphic as seen through `eventCamera` (none
    // for an overlay). Tests only the shape; raycastTarget and activity are the caller's.
    virtual bool ContainsScreenPoint(const Vector2& screenPoint, Camera* eventCamera) const;

  protected:
    Graphic() = default;

  private:
    Color tint_ = Color::white;
};

}  // namespace ck
