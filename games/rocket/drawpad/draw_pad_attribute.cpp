/*
 * Turns pointer events on a UI rectangle into the anchor, finger position and events that a stroke
 * is drawn from, and clones the segment images on demand. A press sets the anchor, each accepted
 * drag stores the finger position and raises onDrawing, and release raises onEndDrawing.
 * DrawSegment starts at that anchor and can move it on, so a press has to come before the first
 * segment of a stroke. It only returns its record: the listener decides whether that joins the
 * drawn list or becomes the shadow.
 */
#include "games/rocket/drawpad/draw_pad_attribute.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rect_transform_utility.hpp"

namespace ck::rocket::drawpad {

void DrawPadAttribute::Awake() {
    _rectTransform = GetComponent<RectTransform>();
    Canvas* canvas = GetEntity().GetComponentInParent<Canvas>();
    _canvas = canvas;
    // The camera stays none for an overlay canvas or when no canvas is found above the pad;
    // ToPadLocal then passes null on.
    _uiCamera = nullptr;
    if (canvas && canvas->renderMode != RenderMode::ScreenSpaceOverlay)
        _uiCamera = canvas->worldCamera;
}

void DrawPadAttribute::SetDrawnSegments(DrawPadSegmentListPtr value) {
    // An unset list reads as an empty one, so the counts and drawing keep working.
    _drawnSegments = value ? std::move(value) : std::make_shared<DrawPadSegmentList>();
}

int DrawPadAttribute::DrawnSegmentsCount() const {
    return static_cast<int>(_drawnSegments->size());
}

std::shared_ptr<DrawPadSegmentModel> DrawPadAttribute::DrawSegment(const Vector2& position,
                                                                   float segmentHeightValue,
                                                                   bool changeLastSpawnedPosition) {
    // A finger exactly on the anchor gives a zero direction instead of a division by zero; the
    // clone is then centred on the anchor and turned by the angle offset alone.
    const Vector2 offset = position - _lastSpawnedPosition;
    const float length = glm::length(offset);
    const Vector2 direction = length > 0.0f ? offset / length : Vector2(0.0f);
    // atan2 yields radians, turned into degrees here. A stroke straight up gives 90, and with the
    // default offset of -90 the image keeps a rotation of 0, so the template is expected to point
    // up.
    const float angle = std::atan2(direction.y, direction.x) * 57.29578f + segmentDrawAngleOffset;

    auto record = std::make_shared<DrawPadSegmentModel>();
    Entity* clone = Instantiate(*segmentPrefab, &GetTransform(), false);
    record->instance = clone;

    RectTransform* rect = clone->GetComponent<RectTransform>();
    if (!rect)
        throw MissingReferenceError("DrawPadAttribute: the segment template has no RectTransform");
    rect->SetSizeDelta({rect->sizeDelta.x, segmentHeightValue});
    // The clone is placed by its midpoint: from anchor (0, 0) straight up with length 74 it sits
    // at (0, 37).
    rect->SetAnchoredPosition(_lastSpawnedPosition + direction * segmentHeightValue / 2.0f);
    clone->GetTransform().SetRotation(AngleAxis(angle, Vector3(0.0f, 0.0f, 1.0f)));

    // Read only after size, place and rotation are set, so the record holds the final pose.
    const Vector3 world = clone->GetTransform().Position();
    record->position = {world.x, world.y};
    record->rotation = clone->GetTransform().Rotation();
    record->sizeDelta = rect->sizeDelta;
    record->anchoredPosition = rect->anchoredPosition;

    // The anchor advances by length minus cap: 74 - 10 = 64, so the next segment overlaps this one
    // by 10. Without the move, another call starts from the same point, as a shadow needs.
    if (changeLastSpawnedPosition)
        _lastSpawnedPosition += direction * segmentHeightValue - direction * segmentCapSize;
    return record;
}

// Empties the shared list object in place, so every other holder of that list sees it empty too.
// The clones go first, because the records hold the references to them.
void DrawPadAttribute::Clear() {
    for (const auto& segment : *_drawnSegments) {
        if (segment && segment->instance)
            DestroyImmediate(segment->instance.Get());
    }
    _drawnSegments->clear();
    ClearShadowSegment();
}

void DrawPadAttribute::ClearShadowSegment() {
    if (_currentShadowDrawPadSegment && _currentShadowDrawPadSegment->instance)
        Destroy(_currentShadowDrawPadSegment->instance);
}

// Compares entity addresses, so a child of the pad under the pointer does not count as the pad.
bool DrawPadAttribute::IsOverPad(const PointerEventData& eventData) const {
    return eventData.CurrentEntity() == &GetEntity();
}

Vector2 DrawPadAttribute::ToPadLocal(const Vector2& screenPoint) const {
    Vector2 local{0.0f};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*_rectTransform, screenPoint,
                                                             _uiCamera.TryGet(), local);
    return local;
}

void DrawPadAttribute::OnPointerDown(PointerEventData& eventData) {
    if (!active || !IsOverPad(eventData))
        return;
    // The anchor is set before the event, so listeners already see the new start point.
    _lastSpawnedPosition = ToPadLocal(eventData.pressPosition);
    onStartDraw.Invoke();
}

void DrawPadAttribute::OnDrag(PointerEventData& eventData) {
    // With 20 segments allowed and 20 drawn, further drags are ignored; a negative count is
    // refused the same way.
    if (!active || !IsOverPad(eventData) || AvailableSegmentsCount() <= 0)
        return;
    _actualPointerPosition = ToPadLocal(eventData.position);
    // The old shadow goes before listeners run, so one they draw in onDrawing is not removed by
    // this call.
    ClearShadowSegment();
    onDrawing.Invoke();
}

// There is no over-pad test here, so a finger lifted outside the pad still ends the stroke.
// onEndDrawing needs at least one drawn segment, while the shadow is cleared either way.
void DrawPadAttribute::OnPointerUp(PointerEventData& /*eventData*/) {
    if (!active)
        return;
    if (DrawnSegmentsCount() > 0)
        onEndDrawing.Invoke();
    ClearShadowSegment();
}

CK_REGISTER_TYPE(DrawPadAttribute, "Brovik.DrawPad.Attributes.DrawPadAttribute") {
    type.Base<Component>()
        .Field("active", &DrawPadAttribute::active)
        .Field("maxAvailableSegments", &DrawPadAttribute::maxAvailableSegments)
        .Field("segmentHeight", &DrawPadAttribute::segmentHeight)
        .Field("segmentCapSize", &DrawPadAttribute::segmentCapSize)
        .Field("segmentDrawAngleOffset", &DrawPadAttribute::segmentDrawAngleOffset)
        .Field("segmentPrefab", &DrawPadAttribute::segmentPrefab)
        .Field("scriptableDrawPadSegmentList", &DrawPadAttribute::scriptableDrawPadSegmentList)
        .Field("onStartDraw", &DrawPadAttribute::onStartDraw)
        .Field("onDrawing", &DrawPadAttribute::onDrawing)
        .Field("onEndDrawing", &DrawPadAttribute::onEndDrawing)
        .Operation("Clear", &DrawPadAttribute::Clear)
        .Operation("ClearShadowSegment", &DrawPadAttribute::ClearShadowSegment);
}

}  // namespace ck::rocket::drawpad
