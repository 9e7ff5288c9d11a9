#pragma once
// Canvases: the root of a piece of UI and how it is shown.
//
// ScreenSpaceOverlay: drawn over everything; its world space is screen pixels (x right,
// y up from the bottom-left, z 0), scaled by the scale factor. ScreenSpaceCamera: fills the
// view of `worldCamera` at `planeDistance` in front of it (without a camera it acts as an
// overlay). WorldSpace: an object in the scene, placed and sized by its own Transform and
// RectTransform. A root canvas in screen space drives its RectTransform: the size is the
// screen (or camera viewport) over the scale factor.
//
// Canvases are drawn by `sortingOrder` (overlays over the others); within a canvas the
// elements are drawn in hierarchy order, later over earlier. A nested canvas belongs to its
// parent's order unless it overrides sorting.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"

namespace ck {

class Camera;
class RectTransform;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    // A nested canvas with its own place in the draw order.
    bool overrideSorting = false;
    // UI units per screen pixel are 1 / scaleFactor; a CanvasScaler on the entity sets it.
    float scaleFactor = 1.0f;
    float referencePixelsPerUnit = 100.0f;
    bool pixelPerfect = false;

    bool IsRootCanvas() const;
    // The outermost canvas above (or at) this one.
    Canvas* RootCanvas();
    const Canvas* RootCanvas() const;
    // How the root canvas is really shown (camera mode without a camera is an overlay).
    RenderMode EffectiveRenderMode() const;
    // The camera pointer events on this canvas are seen through: none for an overlay, the
    // world camera for camera mode, the world camera or else the main camera in world space.
    Camera* EventCamera() const;
    // The scale factor in use: the CanvasScaler's when there is an enabled one.
    float ScaleFactor() const;
    // The sorting order this canvas draws with (its root's unless it overrides sorting).
    int EffectiveSortingOrder() const;
    // Root screen-space canvases: the rectangle size in canvas units.
    Vector2 ScreenSpaceSize() const;
    // Root screen-space canvases: the screen pixels it covers.
    Vector2 PixelSize() const;

    // Places a root screen-space canvas over the screen or in front of its camera, and sizes
    // its RectTransform. Other canvases are left alone.
    void ApplyScreenPose();

    // Runs the layout of every enabled root canvas now.
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;
};

enum class ScaleMode : int {
    ConstantPixelSize = 0,
    ScaleWithScreenSize = 1,
    ConstantPhysicalSize = 2
};
enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

// Sets its canvas's scale factor from the screen.
class CanvasScaler final : public Component {
  public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    // ConstantPixelSize: the factor itself.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the resolution the layout was made for, and how to fit it.
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, in between a blend (in log space).
    float matchWidthOrHeight = 0.0f;
    // ConstantPhysicalSize: the screen density at which one unit is one pixel.
    float referenceDpi = 96.0f;

    // The factor for a canvas covering `pixelSize` screen pixels.
    float ComputeScaleFactor(const Vector2& pixelSize) const;
};

}  // namespace ck
