/*
 * Lays out root canvases, gathers their graphics into sorted batches and hit-tests those graphics
 * against a screen point. DrawOrder opens a batch for each active root canvas and lets Walk fill
 * it from the hierarchy, splitting off a new batch where a nested canvas overrides sorting.
 * GraphicsInDrawOrder and Raycast both build on that order, so what is drawn on top is also what
 * is hit first. The batches are rebuilt on every call and hold raw pointers, so they are meant for
 * immediate use.
 */
#include "engine/ui/ui_world.hpp"

#include <algorithm>

#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/graphic_raycaster.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rect_transform_utility.hpp"

namespace ck {
namespace {

// Goes depth first, a parent's graphics before its children's, so children draw over their parent.
// `batch` is an index rather than a reference because push_back may reallocate `out`.
void Walk(const Transform& t, std::size_t batch, bool isStart, std::vector<CanvasBatch>& out) {
    const Entity& e = t.GetEntity();
    if (!e.ActiveInHierarchy())
        return;
    // The starting canvas already has its batch from DrawOrder; handling it again here could open
    // a second one.
    if (!isStart) {
        if (Canvas* c = e.GetComponent<Canvas>()) {
            if (!c->Enabled())
                return;  // a disabled canvas hides everything under it
            if (c->overrideSorting) {
                CanvasBatch nested;
                nested.canvas = c;
                nested.rootCanvas = out[batch].rootCanvas;
                nested.overlay = out[batch].overlay;
                nested.sortingOrder = c->sortingOrder;
                out.push_back(nested);
                // `batch` is this call's own copy, so the new batch takes this entity and its
                // descendants, while later siblings still go into the parent's batch.
                batch = out.size() - 1;
            }
        }
    }
    for (Graphic* g : e.GetComponents<Graphic>()) {
        if (g->Enabled())
            out[batch].graphics.push_back(g);
    }
    for (const Transform* child : t.Children())
        Walk(*child, batch, false, out);
}

}  // namespace

void UiWorld::UpdateLayout() {
    // Over a copy: laying out never enables canvases, but stay safe against it. The copy
    // reuses its storage, unless a layout asks for another inside this one.
    std::vector<Canvas*> nested;
    // A nested pass needs its own list, since assigning to the shared one would invalidate the
    // iterators of the outer loop.
    std::vector<Canvas*>& list = layingOut_ ? nested : layoutCanvases_;
    list.assign(canvases.Items().begin(), canvases.Items().end());
    // Must be read before the flag is set: only the outermost pass may clear it, or a nested pass
    // would release the shared list while it is still being walked.
    const bool outer = !layingOut_;
    layingOut_ = true;
    for (Canvas* c : list) {
        if (!c->IsRootCanvas())
            continue;
        if (auto* rt = c->GetComponent<RectTransform>())
            rt->LayOutTree();
    }
    if (outer)
        layingOut_ = false;
}

std::vector<CanvasBatch> UiWorld::DrawOrder() const {
    std::vector<CanvasBatch> out;
    for (Canvas* c : canvases.Items()) {
        if (!c->IsRootCanvas() || !c->GetEntity().ActiveInHierarchy())
            continue;
        CanvasBatch root;
        root.canvas = c;
        root.rootCanvas = c;
        root.overlay = c->EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay;
        root.sortingOrder = c->sortingOrder;
        out.push_back(root);
        Walk(c->GetTransform(), out.size() - 1, true, out);
    }
    // The sort has to be stable so that batches with equal keys stay in the order they were
    // collected. The overlay flag outranks the number: an overlay canvas at -1 still draws after a
    // non-overlay one at 5.
    std::stable_sort(out.begin(), out.end(), [](const CanvasBatch& a, const CanvasBatch& b) {
        if (a.overlay != b.overlay)
            return !a.overlay;
        return a.sortingOrder < b.sortingOrder;
    });
    return out;
}

std::vector<Graphic*> UiWorld::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    for (const CanvasBatch& b : DrawOrder())
        out.insert(out.end(), b.graphics.begin(), b.graphics.end());
    return out;
}

// Climbs from the graphic's own entity towards the root. Raycasters beside a disabled canvas, or
// with no canvas on their entity, are passed over.
GraphicRaycaster* UiWorld::RaycasterOf(const Graphic& graphic) {
    for (const Transform* t = &graphic.GetTransform(); t; t = t->Parent()) {
        const Entity& e = t->GetEntity();
        const Canvas* c = e.GetComponent<Canvas>();
        if (!c || !c->Enabled())
            continue;
        if (auto* r = e.GetComponent<GraphicRaycaster>())
            return r;
    }
    return nullptr;
}

std::vector<RaycastResult> UiWorld::Raycast(const Vector2& screenPoint,
                                            const GraphicRaycaster* only) const {
    std::vector<RaycastResult> hits;
    int depth = 0;
    for (const CanvasBatch& batch : DrawOrder()) {
        for (Graphic* g : batch.graphics) {
            // Counted before any test can skip the graphic, so the depth is its place in the whole
            // draw order and not among the hits.
            const int index = depth++;
            if (!g->raycastTarget)
                continue;
            // A canvas without a raycaster takes hits with the default settings; a disabled
            // raycaster turns them off.
            const GraphicRaycaster* owner = RaycasterOf(*g);
            if (owner && !owner->IsActiveAndEnabled())
                continue;
            // With `only` set, graphics that no raycaster covers are dropped too, as their owner
            // is nullptr.
            if (only && owner != only)
                continue;
            // The camera comes from the root canvas, so graphics in a nested batch are tested
            // through the same view as the rest of their tree.
            Camera* cam = batch.rootCanvas->EventCamera();
            if (cam && !cam->PixelRect().Contains(screenPoint))
                continue;
            RectTransform* rt = g->GetRectTransform();
            if (!rt)
                continue;
            Vector3 world;
            if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, screenPoint, cam,
                                                                          world)) {
                continue;
            }
            // The hit lies in the rectangle's plane in world space; taking it into local space
            // lets rotated and scaled elements be tested against a plain rectangle.
            if (!rt->GetRect().Contains(Vector2(rt->GetTransform().InverseTransformPoint(world))))
                continue;
            const Vector3 facing = g->GetTransform().Forward();
            if (!owner || owner->ignoreReversedGraphics) {
                Vector3 view = cam ? cam->GetTransform().Forward() : Vector3(0, 0, 1);
                // A graphic faces the viewer when its forward axis points the same way as the
                // view. Zero means it is seen edge-on, which is rejected as well.
                if (glm::dot(view, facing) <= 0)
                    continue;
            }
            RaycastResult r;
            r.entity = Ref<Entity>(&g->GetEntity());
            r.camera = Ref<Camera>(cam);
            r.distance = cam ? glm::length(world - cam->GetTransform().Position()) : 0.0f;
            r.worldPosition = world;
            // Forward points away from the viewer, so the normal is its opposite.
            r.worldNormal = -facing;
            r.screenPosition = screenPoint;
            r.isUi = true;
            r.sortingOrder = batch.sortingOrder;
            r.depth = index;
            hits.push_back(r);
        }
    }
    // Drawn last is on top.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

}  // namespace ck
