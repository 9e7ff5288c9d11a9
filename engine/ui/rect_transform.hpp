#pragma once
// RectTransform: the layout of a UI element, next to its entity's Transform.
//
// An element's rectangle is placed inside its parent's (the parent entity's RectTransform;
// none counts as an empty rectangle at the parent's origin). The anchors are fractions of the
// parent rectangle; the element's size is the anchors' span plus `sizeDelta`, and
// `anchoredPosition` is where its `pivot` sits relative to the anchor point (the anchors
// interpolated by the pivot). The layout drives the x and y of the Transform's local
// position; z, rotation and scale stay the Transform's own. A root canvas drawn in screen
// space drives its own rectangle and pose (see canvas.hpp).
//
// The setters apply at once (to this element and, where sizes change, the ones below it).
// Fields written directly take effect at the next layout pass or rectangle query.
#include <array>
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/math/types.hpp"
#include "engine/render/rect.hpp"

namespace ck {

class Canvas;

enum class RectAxis : int { Horizontal = 0, Vertical = 1 };
enum class RectEdge : int { Left = 0, Right = 1, Top = 2, Bottom = 3 };

class RectTransform final : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};

    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchoredPosition(const Vector2& v);
    void SetSizeDelta(const Vector2& v);
    void SetPivot(const Vector2& v);
    // The anchored position with the Transform's local z.
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& v);

    // Edges relative to the anchors: the lower-left and upper-right corners of the rectangle
    // measured from the lower-left and upper-right anchor points.
    Vector2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1.0f) - pivot); }
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);

    // The rectangle in the element's own local space (the pivot at the origin).
    Rect GetRect() const;
    // The parent's rectangle in the parent's local space.
    Rect ParentRect() const;
    RectTransform* Parent() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;

    // Keeps the anchors and makes the size along `axis` exactly `size`.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors the element to one edge of its parent, `inset` from it, `size` long.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    // Writes this element's layout into its Transform, then its descendants'.
    void ApplyLayout();
    // Brings the Transforms of this element and of its ancestors up to date with their
    // layout fields (queries call it before reading world positions).
    void EnsureLayout();

    void OnEnable() override { ApplyOwn(); }

    // The layout pass of a root canvas (UiWorld::UpdateLayout): this element as ApplyLayout
    // does it, then the elements below with their parents' rectangles handed down. An
    // element whose fields, parent rectangle and position are as the last pass left them is
    // not computed again.
    void LayOutTree();

  private:
    void ApplyOwn();
    Canvas* DrivingCanvas() const;
    // The rectangle and the placement given the parent's rectangle (no walk up).
    Rect RectIn(const Rect& parent) const;
    void ApplyOwnIn(const Rect& parent);
    // The same for an element no canvas drives.
    Rect SizedIn(const Rect& parent) const;
    void PlaceIn(const Rect& parent);
    // The parent's RectTransform and this entity's Canvas, looked up again only when the
    // hierarchy changed (Transform::HierarchyVersion counts parent changes and components
    // added or removed): layout asks for them at every level of every walk up.
    void RefreshLinks() const;
    // Lays out this element (not driven by a canvas) inside `parent`; returns its rectangle.
    Rect LayOutIn(const Rect& parent);
    void LayOutBelow(Transform& t, const Rect& rect);

    // What the last layout pass computed from, and what it wrote.
    struct Laid {
        Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
        Rect parent;
        Rect rect;
        Vector2 local;
    };
    Laid laid_{};
    bool hasLaid_ = false;
    mutable std::uint64_t linksVersion_ = 0;
    mutable RectTransform* parentLink_ = nullptr;
    mutable Canvas* canvasLink_ = nullptr;
};

}  // namespace ck
