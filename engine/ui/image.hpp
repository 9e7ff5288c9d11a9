#pragma once
// An image on a canvas: a sprite (or a plain colour without one), stretched to the
// element's rectangle, sliced, tiled or partly filled.
#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"

namespace ck {

enum class ImageType : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod : int {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
};

class Image final : public Graphic {
  public:
    Ref<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    // The filled share, 0..1 (read clamped).
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    int fillOrigin = 0;

    float FillAmount() const;
    void SetFillAmount(float amount);
};

}  // namespace ck
