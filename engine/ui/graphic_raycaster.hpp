#pragma once
// Settings for how the pointer reaches the graphics of a canvas. A raycaster covers its
// canvas and the canvases nested in it that have none of their own; disabling it makes them
// drawn but not clicked. A canvas covered by none takes hits with the default settings.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/pointer_event_data.hpp"

namespace ck {

class Canvas;

class GraphicRaycaster final : public Component {
  public:
    // Skip graphics seen from behind.
    bool ignoreReversedGraphics = true;

    Canvas* GetCanvas() const;
    // The hits of this raycaster's graphics under the point, topmost first.
    std::vector<RaycastResult> Raycast(const Vector2& screenPoint) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ck
