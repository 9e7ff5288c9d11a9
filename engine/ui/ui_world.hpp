#pragma once
// The scene-side state of the UI, one per engine: the enabled canvases and raycasters, the
// layout pass and the draw order the GPU renderer and the pointer raycasts share.
#include <cstdint>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/engine_module.hpp"
#include "engine/render/render_world.hpp"
#include "engine/ui/pointer_event_data.hpp"

namespace ck {

class Canvas;
class Graphic;
class GraphicRaycaster;

// The graphics drawn as one group: a root canvas, or a nested one that overrides sorting.
struct CanvasBatch {
    Canvas* canvas = nullptr;
    Canvas* rootCanvas = nullptr;
    bool overlay = false;
    int sortingOrder = 0;
    // Back to front.
    std::vector<Graphic*> graphics;
};

class UiWorld final : public EngineModule {
  public:
    static UiWorld& Get() { return Engine::Current().GetModule<UiWorld>(); }

    // Lays the UI out again just before drawing (the event system does so before routing).
    int Order() const override { return -90; }
    void OnRender() override { UpdateLayout(); }

    ComponentList<Canvas> canvases;
    ComponentList<GraphicRaycaster> raycasters;

    // Runs the layout of every enabled root canvas.
    void UpdateLayout();
    // Batches back to front: canvases that are not overlays first, then by sorting order,
    // then in creation order; in each the graphics in hierarchy order. Disabled canvases
    // and their contents are left out.
    std::vector<CanvasBatch> DrawOrder() const;
    // Every drawn graphic, back to front.
    std::vector<Graphic*> GraphicsInDrawOrder() const;

    // UI hits under a screen point, topmost first: graphics that take pointer hits
    // (`raycastTarget`), except where the covering GraphicRaycaster is disabled. With `only`
    // set, just that raycaster's graphics.
    std::vector<RaycastResult> Raycast(const Vector2& screenPoint,
                                       const GraphicRaycaster* only = nullptr) const;
    // The raycaster that covers a graphic: the one on the nearest of its canvases that has
    // one (enabled or not), or nullptr when none has.
    static GraphicRaycaster* RaycasterOf(const Graphic& graphic);

  private:
    // The canvases a layout pass walks, kept from pass to pass.
    std::vector<Canvas*> layoutCanvases_;
    bool layingOut_ = false;
};

}  // namespace ck
