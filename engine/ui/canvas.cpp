/*
 * Answers how a canvas is shown, at what scale and in what order, and drives the transform of root
 * canvases in screen space. Most questions are first passed up to the outermost enabled canvas,
 * whose mode, camera and scaler then decide for the canvases nested in it. ApplyScreenPose builds
 * on those answers: mode, then scale factor, then pixels, then pose, then the RectTransform
 * values. An enabled CanvasScaler supplies the factor through ComputeScaleFactor; otherwise the
 * canvas's own field is used. Enabling a canvas adds it to the UiWorld list and poses it, and
 * disabling takes it off.
 */
#include "engine/ui/canvas.hpp"

#include <cmath>

#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_world.hpp"

namespace ck {
namespace {

// The tolerance grows with the length of a: about 1e-5 near the origin and about 0.01 at a length
// of 1000, where float steps are coarser too.
bool NearlyEqual(const Vector3& a, const Vector3& b) {
    return glm::length(a - b) <= 1e-5f * (1.0f + glm::length(a));
}

}  // namespace

// A disabled canvas among the ancestors does not count, so disabling a parent canvas can turn a
// nested one into a root. Whether this canvas itself is enabled is not asked.
bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (const Canvas* c = t->GetEntity().GetComponent<Canvas>(); c && c->Enabled())
            return false;
    }
    return true;
}

const Canvas* Canvas::RootCanvas() const {
    const Canvas* root = this;
    // The walk goes on to the top of the hierarchy and the last enabled canvas found wins; with
    // none above, the result is this canvas, so it is not null.
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (const Canvas* c = t->GetEntity().GetComponent<Canvas>(); c && c->Enabled())
            root = c;
    }
    return root;
}

Canvas* Canvas::RootCanvas() {
    return const_cast<Canvas*>(static_cast<const Canvas*>(this)->RootCanvas());
}

RenderMode Canvas::EffectiveRenderMode() const {
    const Canvas* root = RootCanvas();
    // The test is on the root's camera; a worldCamera set on a nested canvas has no effect on the
    // mode.
    if (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera)
        return RenderMode::ScreenSpaceOverlay;
    return root->renderMode;
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = RootCanvas();
    switch (EffectiveRenderMode()) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return root->worldCamera.TryGet();
        case RenderMode::WorldSpace:
            // World space is the one mode with a fallback camera, and the result can still be null
            // when there is no main camera either.
            if (Camera* c = root->worldCamera.TryGet())
                return c;
            return Camera::Main();
    }
    return nullptr;
}

namespace {

// The pixels a root canvas covers.
Vector2 RootPixelSize(const Canvas& root) {
    if (root.renderMode == RenderMode::ScreenSpaceCamera) {
        if (const Camera* cam = root.worldCamera.TryGet())
            return cam->PixelRect().Size();
    }
    // Reached by overlays, world-space canvases and camera mode without a live camera, which
    // therefore measures like the overlay it is shown as.
    return Screen::Size();
}

// The scale factor of a root canvas covering `pixels`.
float RootScaleFactor(const Canvas& root, const Vector2& pixels) {
    float s = root.scaleFactor;
    if (const auto* scaler = root.GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        s = scaler->ComputeScaleFactor(pixels);
    // Callers divide by this factor, so zero, negative, infinite and NaN values are replaced by 1.
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

}  // namespace

float Canvas::ScaleFactor() const {
    const Canvas& root = *RootCanvas();
    return RootScaleFactor(root, RootPixelSize(root));
}

int Canvas::EffectiveSortingOrder() const {
    // Climbs from canvas to nearest enabled canvas above until one overrides sorting or is the
    // root. A nested canvas with order 5 and no override under a root with order 2 draws with 2;
    // with the override it draws with 5. An overriding canvas halfway up decides for those below
    // it.
    for (const Canvas* c = this;;) {
        if (c->overrideSorting || c->IsRootCanvas())
            return c->sortingOrder;
        const Transform* p = c->GetTransform().Parent();
        const Canvas* next = nullptr;
        for (; p && !next; p = p->Parent()) {
            if (const Canvas* pc = p->GetEntity().GetComponent<Canvas>(); pc && pc->Enabled())
                next = pc;
        }
        if (!next)
            return c->sortingOrder;
        c = next;
    }
}

Vector2 Canvas::PixelSize() const {
    return RootPixelSize(*RootCanvas());
}

Vector2 Canvas::ScreenSpaceSize() const {
    // The root looked up once, and the pixels once, for both.
    const Canvas& root = *RootCanvas();
    const Vector2 pixels = RootPixelSize(root);
    // Pixels over factor gives canvas units: 1600 x 1200 pixels at a factor of 2 are 800 x 600
    // units.
    return pixels / RootScaleFactor(root, pixels);
}

void Canvas::ApplyScreenPose() {
    if (!IsRootCanvas())
        return;
    const RenderMode mode = EffectiveRenderMode();
    auto* rt = GetComponent<RectTransform>();
    if (mode == RenderMode::WorldSpace || !rt)
        return;
    const float s = ScaleFactor();
    // The factor in use is written back to the field, so with an enabled scaler any value set
    // there by hand is replaced.
    scaleFactor = s;
    const Vector2 pixels = PixelSize();
    if (pixels.x <= 0 || pixels.y <= 0)
        return;
    Vector3 position;
    Quaternion rotation = QuaternionIdentity;
    float worldScale = s;
    if (mode == RenderMode::ScreenSpaceOverlay) {
        // The pivot is set to the centre below, so the position is the middle of the screen: (960,
        // 540, 0) for 1920 x 1080.
        position = Vector3(pixels * 0.5f, 0.0f);
    } else {
        // This canvas is known to be the root here, so its own worldCamera is the one
        // EffectiveRenderMode tested before it reported camera mode.
        const Camera* cam = worldCamera.Get();
        const Transform& ct = cam->GetTransform();
        rotation = ct.Rotation();
        position = cam->ViewportToWorldPoint(Vector3(0.5f, 0.5f, planeDistance));
        // The height of the view at the canvas's plane; orthographicSize is half the height, hence
        // the doubling. For a view 10 units tall, s = 2 and 1000 pixels, worldScale is 0.02, and
        // the canvas of 500 units then spans exactly 10.
        const float frustumHeight =
            cam->orthographic ? 2.0f * cam->orthographicSize
                              : 2.0f * planeDistance * std::tan(cam->fieldOfView * 0.5f * Deg2Rad);
        // One canvas unit is 1/s screen pixels; the view is pixels.y pixels tall.
        worldScale = frustumHeight * s / pixels.y;
    }
    Transform& t = GetTransform();
    // The transform is written only on a real difference, so repeated calls with an unchanged
    // screen leave it alone.
    if (!NearlyEqual(t.Position(), position) || t.Rotation() != rotation)
        t.SetPositionAndRotation(position, rotation);
    // The parent's scale is divided out so that the canvas ends up at worldScale: under a parent
    // scaled by 2, a worldScale of 1 needs a local scale of 0.5. An axis with a parent scale of 0
    // cannot be corrected and takes worldScale as it is.
    Vector3 parentScale = t.Parent() ? t.Parent()->LossyScale() : Vector3(1.0f);
    Vector3 local{parentScale.x != 0 ? worldScale / parentScale.x : worldScale,
                  parentScale.y != 0 ? worldScale / parentScale.y : worldScale,
                  parentScale.z != 0 ? worldScale / parentScale.z : worldScale};
    if (!NearlyEqual(t.LocalScale(), local))
        t.SetLocalScale(local);
    // The driven values, so that reading them tells the truth.
    rt->anchorMin = Vector2(0.0f);
    rt->anchorMax = Vector2(0.0f);
    rt->pivot = Vector2(0.5f);
    rt->sizeDelta = pixels / s;
    // Read after the pose was written, because a parent makes the local position differ from the
    // world position computed above.
    rt->anchoredPosition = Vector2(t.LocalPosition());
}

void Canvas::ForceUpdateCanvases() {
    UiWorld::Get().UpdateLayout();
}

void Canvas::OnEnable() {
    UiWorld::Get().canvases.Add(this);
    EventSystem::Get();  // UI on screen means pointers are routed
    // Posed at once, so that code running right after enabling finds the canvas at its screen
    // size.
    ApplyScreenPose();
}

// The transform and RectTransform keep the values last driven into them.
void Canvas::OnDisable() {
    UiWorld::Get().canvases.Remove(this);
}

float CanvasScaler::ComputeScaleFactor(const Vector2& pixelSize) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            // Guards the divisions and the logarithms below, which need ratios above zero.
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixelSize.x <= 0 ||
                pixelSize.y <= 0) {
                return 1.0f;
            }
            const float w = pixelSize.x / referenceResolution.x;
            const float h = pixelSize.y / referenceResolution.y;
            switch (screenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // Blending in log space treats doubling and halving alike. Every layout
                    // question asks this again with the same screen: the last answer is kept.
                    static float lastW = -1.0f, lastH = -1.0f, lastMatch = -1.0f, last = 1.0f;
                    // One answer is shared by every scaler; differing inputs just cause a new
                    // computation, and the starting -1 cannot equal a real ratio. For 1600 x 900
                    // against 800 x 600, w is 2 and h is 1.5; a match of 0.5 gives 2^((1 + 0.585)
                    // / 2), about 1.73.
                    if (w != lastW || h != lastH || matchWidthOrHeight != lastMatch) {
                        float logW = std::log2(w), logH = std::log2(h);
                        last = std::exp2(ck::Lerp(logW, logH, matchWidthOrHeight));
                        lastW = w;
                        lastH = h;
                        lastMatch = matchWidthOrHeight;
                    }
                    return last;
                }
                // Expand takes the smaller ratio, so the canvas is at least the reference size on
                // both axes: at a factor of 1.5, 1600 x 900 pixels are about 1067 x 600 units.
                // Shrink takes the larger, 2, giving 800 x 450, which is at most the reference
                // size.
                case ScreenMatchMode::Expand:
                    return std::min(w, h);
                case ScreenMatchMode::Shrink:
                    return std::max(w, h);
            }
            return 1.0f;
        }
        case ScaleMode::ConstantPhysicalSize:
            // 192 dpi against a reference of 96 gives 2. A reported density of 0 gives 0, which
            // RootScaleFactor then replaces by 1.
            return referenceDpi > 0 ? Screen::Dpi() / referenceDpi : 1.0f;
    }
    return 1.0f;
}

// The numbers here and in the two tables below repeat the enumerators' values from the header and
// have to change with them.
CK_REGISTER_ENUM(RenderMode, "Engine.RenderMode",
                 {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
CK_REGISTER_ENUM(ScaleMode, "Engine.ScaleMode",
                 {{"ConstantPixelSize", 0},
                  {"ScaleWithScreenSize", 1},
                  {"ConstantPhysicalSize", 2}});
CK_REGISTER_ENUM(ScreenMatchMode, "Engine.ScreenMatchMode",
                 {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});

CK_REGISTER_TYPE(Canvas, "Engine.Canvas") {
    type.Base<Component>()
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Field("pixelPerfect", &Canvas::pixelPerfect)
        .Requires<RectTransform>();
}

CK_REGISTER_TYPE(CanvasScaler, "Engine.CanvasScaler") {
    type.Base<Component>()
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("referenceDpi", &CanvasScaler::referenceDpi)
        .Requires<Canvas>();
}

}  // namespace ck
