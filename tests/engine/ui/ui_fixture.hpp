/*
 * Builds the canvases, cameras and rectangles that UI tests measure. Elements hang from a canvas
 * or from one another through the parent component passed in, and each helper returns a pointer to
 * a component on an entity made by the engine fixture. Create the canvas first, since an element's
 * anchors refer to its parent's rectangle.
 */
#pragma once
// Canvases and elements for UI tests.
#include "engine/math/rotation.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic_raycaster.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::test {

class UiTest : public EngineTest {
  protected:
    Canvas* MakeCanvas(const char* name = "Canvas",
                       RenderMode mode = RenderMode::ScreenSpaceOverlay, Camera* camera = nullptr) {
        Entity* e = Make(name);
        auto* canvas = e->AddComponent<Canvas>();
        canvas->renderMode = mode;
        canvas->worldCamera = camera;
        e->AddComponent<GraphicRaycaster>();
        // Lays the canvas out at once, after its mode and camera are set, so that children made
        // next find a parent rectangle of the right size.
        Canvas::ForceUpdateCanvases();
        return canvas;
    }
    Camera* MakeCamera(const Vector3& position, float fov = 60.0f) {
        Entity* e = Make("Main Camera");
        e->SetTag("MainCamera");
        e->GetTransform().SetPosition(position);
        auto* cam = e->AddComponent<Camera>();
        cam->fieldOfView = fov;
        return cam;
    }
    // An element with an image, placed by its anchors, pivot, position and size.
    RectTransform* MakeElement(const char* name, Component* parent, Vector2 anchorMin,
                               Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
        Entity* e = Make(name, &parent->GetTransform());
        e->AddComponent<Image>();
        auto* rt = e->GetComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        // Goes through the setter, and last: the fields above are plain writes, yet tests read the
        // element's position right after this call with no layout pass between.
        rt->SetSizeDelta(size);
        return rt;
    }
    // A centred 100 x 100 element at `position` from the parent's centre.
    RectTransform* Box(const char* name, Component* parent, Vector2 position) {
        // With both anchors on one point the size delta is the whole size. On a 1280 x 720 overlay
        // canvas, position (300, 0) spans x 890 to 990.
        return MakeElement(name, parent, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), position,
                           {100, 100});
    }
};

}  // namespace ck::test
