#include "engine/ui/rect_transform.hpp"

#include <vector>

#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/ui/canvas.hpp"

namespace ck {
namespace {

// Each axis has its own factor, taken from the same axis of `t`.
Vector2 LerpV(const Vector2& a, const Vector2& b, const Vector2& t) {
    return a + (b - a) * t;
}

Rect ScreenRect(const Canvas& canvas) {
    const Vector2 size = canvas.ScreenSpaceSize();
    return Rect(-0.5f * size, size);
}

// Applies the layout below `t`, through entities that have no RectTransform of their own.
void ApplyBelow(Transform& t) {
    // A child with a RectTransform carries on through its own ApplyLayout, which calls back here,
    // so recursion stops at that child in this loop. An entity without one is only passed through,
    // and elements under it see an empty parent rectangle.
    for (Transform* child : t.Children()) {
        if (auto* rt = child->GetEntity().GetComponent<RectTransform>())
            rt->ApplyLayout();
        else
            ApplyBelow(*child);
    }
}

}  // namespace

void RectTransform::RefreshLinks() const {
    const std::uint64_t now = Transform::HierarchyVersion();
    if (linksVersion_ == now)
        return;
    const Transform* p = GetTransform().Parent();
    parentLink_ = p ? p->GetEntity().GetComponent<RectTransform>() : nullptr;
    canvasLink_ = GetComponent<Canvas>();
    linksVersion_ = now;
}

Canvas* RectTransform::DrivingCanvas() const {
    RefreshLinks();
    Canvas* c = canvasLink_;
    if (!c || !c->Enabled() || !c->IsRootCanvas())
        return nullptr;
    return c->EffectiveRenderMode() == RenderMode::WorldSpace ? nullptr : c;
}

RectTransform* RectTransform::Parent() const {
    RefreshLinks();
    return parentLink_;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* p = Parent();
    return p ? p->GetRect() : Rect();
}

Rect RectTransform::GetRect() const {
    if (const Canvas* c = DrivingCanvas())
        return ScreenRect(*c);
    // Anchors at one point take nothing of the parent's size: no need to ask the parents
    // (a fixed-size element deep in a UI would otherwise walk up to the canvas each time).
    if (anchorMin == anchorMax)
        return Rect(-pivot * sizeDelta, sizeDelta);
    return SizedIn(ParentRect());
}

Rect RectTransform::RectIn(const Rect& parent) const {
    if (const Canvas* c = DrivingCanvas())
        return ScreenRect(*c);
    return SizedIn(parent);
}

Rect RectTransform::SizedIn(const Rect& parent) const {
    Vector2 size = parent.Size() * (anchorMax - anchorMin) + sizeDelta;
    return Rect(-pivot * size, size);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = GetRect();
    return {Vector3(r.x, r.y, 0), Vector3(r.x, r.YMax(), 0), Vector3(r.XMax(), r.YMax(), 0),
            Vector3(r.XMax(), r.y, 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Fields may have been written directly since the last layout, so the Transforms are refreshed
    // first. This const query can therefore move Transforms, which is why the cast is needed.
    const_cast<RectTransform*>(this)->EnsureLayout();
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Transform& t = GetTransform();
    for (Vector3& c : corners)
        c = t.TransformPoint(c);
    return corners;
}

void RectTransform::ApplyOwn() {
    if (Canvas* c = DrivingCanvas()) {
        c->ApplyScreenPose();
        return;
    }
    PlaceIn(ParentRect());
}

void RectTransform::ApplyOwnIn(const Rect& parent) {
    if (Canvas* c = DrivingCanvas()) {
        c->ApplyScreenPose();
        return;
    }
    PlaceIn(parent);
}

void RectTransform::PlaceIn(const Rect& parent) {
    Vector2 anchor = parent.Min() + parent.Size() * LerpV(anchorMin, anchorMax, pivot);
    Vector2 local = anchor + anchoredPosition;
    Transform& t = GetTransform();
    const Vector3& now = t.LocalPosition();
    // Only write real changes: other systems watch the Transform for them.
    if (now.x != local.x || now.y != local.y)
        t.SetLocalPosition(Vector3(local, now.z));
}

void RectTransform::ApplyLayout() {
    ApplyOwn();
    ApplyBelow(GetTransform());
}

void RectTransform::LayOutTree() {
    // The root as ApplyLayout does it (a screen-space canvas drives its own rectangle).
    ApplyOwn();
    LayOutBelow(GetTransform(), GetRect());
}

void RectTransform::LayOutBelow(Transform& t, const Rect& rect) {
    for (Transform* child : t.Children()) {
        if (auto* rt = child->GetEntity().GetComponent<RectTransform>()) {
            rt->LayOutBelow(*child, rt->LayOutIn(rect));
        } else {
            // An entity without a rectangle gives the ones below it an empty one.
            LayOutBelow(*child, Rect());
        }
    }
}

Rect RectTransform::LayOutIn(const Rect& parent) {
    // Below a root canvas nothing is driven by a canvas (only a root canvas drives), so this
    // is GetRect and ApplyOwn with the parent's rectangle given, in the same arithmetic.
    Transform& t = GetTransform();
    const Vector3& now = t.LocalPosition();
    if (hasLaid_ && laid_.parent == parent && laid_.anchorMin == anchorMin &&
        laid_.anchorMax == anchorMax && laid_.anchoredPosition == anchoredPosition &&
        laid_.sizeDelta == sizeDelta && laid_.pivot == pivot && laid_.local.x == now.x &&
        laid_.local.y == now.y) {
        return laid_.rect;
    }
    const Vector2 size = parent.Size() * (anchorMax - anchorMin) + sizeDelta;
    const Rect rect(-pivot * size, size);
    const Vector2 anchor = parent.Min() + parent.Size() * LerpV(anchorMin, anchorMax, pivot);
    const Vector2 local = anchor + anchoredPosition;
    if (now.x != local.x || now.y != local.y)
        t.SetLocalPosition(Vector3(local, now.z));
    laid_ = Laid{anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot, parent, rect, local};
    hasLaid_ = true;
    return rect;
}

void RectTransform::EnsureLayout() {
    // The ancestors first, outermost first, each rectangle computed once and handed down
    // (asking every level for its parent's rectangle would walk the chain again per level).
    constexpr int kMaxDepth = 32;
    RectTransform* chain[kMaxDepth];
    int depth = 0;
    for (RectTransform* r = this; r; r = r->Parent()) {
        if (depth == kMaxDepth) {
            // Deeper than any real UI: the plain recursive form.
            if (RectTransform* parent = Parent())
                parent->EnsureLayout();
            ApplyOwn();
            return;
        }
        chain[depth++] = r;
    }
    Rect parentRect;  // the outermost has none above it
    for (int i = depth - 1; i >= 0; --i) {
        chain[i]->ApplyOwnIn(parentRect);
        if (i > 0)
            parentRect = chain[i]->RectIn(parentRect);
    }
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    anchorMin = v;
    ApplyLayout();
}

void RectTransform::SetAnchorMax(const Vector2& v) {
    anchorMax = v;
    ApplyLayout();
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
    anchoredPosition = v;
    // Moving the element changes neither its size nor its local rectangle, so the local positions
    // of its children still hold and no pass over them is needed.
    ApplyOwn();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    sizeDelta = v;
    ApplyLayout();
}

void RectTransform::SetPivot(const Vector2& v) {
    pivot = v;
    // The pivot shifts the local rectangle's corner, from which the children's anchor points are
    // measured, so they have to be placed again.
    ApplyLayout();
}

Vector3 RectTransform::AnchoredPosition3D() const {
    return Vector3(anchoredPosition, GetTransform().LocalPosition().z);
}

void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    Transform& t = GetTransform();
    Vector3 p = t.LocalPosition();
    // Layout leaves z alone, so it is written here; x and y then go through the anchored position.
    if (p.z != v.z)
        t.SetLocalPosition(Vector3(p.x, p.y, v.z));
    SetAnchoredPosition(Vector2(v));
}

void RectTransform::SetOffsetMin(const Vector2& v) {
    // Moves the lower-left corner and keeps the upper-right one fixed. With sizeDelta 100, pivot
    // 0.5 and position 0, OffsetMin is -50; setting -30 gives offset 20, sizeDelta 80 and position
    // 10, so OffsetMax stays 50.
    Vector2 offset = v - OffsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (Vector2(1.0f) - pivot);
    ApplyLayout();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    // The mirror case: the size grows by the offset and the position shifts by the pivot's share,
    // which keeps OffsetMin where it was.
    Vector2 offset = v - OffsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
    ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const int i = static_cast<int>(axis);
    Vector2 parentSize = ParentRect().Size();
    // Solves the size formula of GetRect for sizeDelta: a size of 150 in a parent 200 wide with
    // anchors 0.25 and 0.75 needs 150 - 100 = 50.
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
    ApplyLayout();
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    const int axis = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == RectEdge::Top || edge == RectEdge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    anchorMin[axis] = anchor;
    anchorMax[axis] = anchor;
    sizeDelta[axis] = size;
    // The pivot's distance from the edge: the inset plus the part of the size before it.
    float p = fromEnd ? 1.0f - pivot[axis] : pivot[axis];
    float offset = inset + size * p;
    // From a top or right edge, inwards is negative. Right edge, inset 10, size 100 and pivot 0.25
    // give p = 0.75 and offset 85, so the position is -85 and the element's right side lies at -85
    // + 75 = -10.
    anchoredPosition[axis] = fromEnd ? -offset : offset;
    ApplyLayout();
}

CK_REGISTER_ENUM(RectAxis, "Engine.RectAxis", {{"Horizontal", 0}, {"Vertical", 1}});
CK_REGISTER_ENUM(RectEdge, "Engine.RectEdge",
                 {{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}});

CK_REGISTER_TYPE(RectTransform, "Engine.RectTransform") {
    type.Base<Component>()
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("pivot", &RectTransform::pivot);
}

}  // namespace ck
