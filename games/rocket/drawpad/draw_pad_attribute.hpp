#pragma once
// The draw pad: a UI rectangle on which a finger lays down a stroke as a chain of equally
// long segment images, up to a maximum count, with a shadow segment stretching from the end
// of the chain to the finger.
//
// The pad only tracks the pointer and raises its events; drawing happens when UpdateDrawPad
// runs after onDrawing (scene wiring). The drawn list is shared, not copied: the copy actions
// hand the very list object to and from a segment-list data asset.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "framework/events/wired_event.hpp"
#include "games/rocket/drawpad/draw_pad_segment_model.hpp"

namespace ck {
class Camera;
class Canvas;
class RectTransform;
}  // namespace ck

namespace ck::rocket::drawpad {

class DrawPadAttribute : public Component,
                         public IPointerDownHandler,
                         public IDragHandler,
                         public IPointerUpHandler {
  public:
    // When false, all three pointer events are ignored.
    bool active = true;
    int maxAvailableSegments = 20;
    // Length of one committed segment, in pad units.
    float segmentHeight = 74.0f;
    // Overlap between consecutive committed segments.
    float segmentCapSize = 10.0f;
    // Degrees added to the stroke direction's angle when turning a segment image.
    float segmentDrawAngleOffset = -90.0f;
    // The segment image template; it carries a RectTransform.
    Ref<Entity> segmentPrefab;
    Ref<ScriptableDrawPadSegmentList> scriptableDrawPadSegmentList;
    framework::WiredEvent<> onStartDraw;
    framework::WiredEvent<> onDrawing;
    framework::WiredEvent<> onEndDrawing;

    // The drawn list itself (not a copy).
    const DrawPadSegmentListPtr& DrawnSegments() const { return _drawnSegments; }
    void SetDrawnSegments(DrawPadSegmentListPtr value);
    int DrawnSegmentsCount() const;
    // Negative when a longer list was copied in.
    int AvailableSegmentsCount() const { return maxAvailableSegments - DrawnSegmentsCount(); }
    const Vector2& ActualPointerPosition() const { return _actualPointerPosition; }
    const Vector2& LastSpawnedPosition() const { return _lastSpawnedPosition; }
    const std::shared_ptr<DrawPadSegmentModel>& CurrentShadowDrawPadSegment() const {
        return _currentShadowDrawPadSegment;
    }
    void SetCurrentShadowDrawPadSegment(std::shared_ptr<DrawPadSegmentModel> value) {
        _currentShadowDrawPadSegment = std::move(value);
    }

    // One segment image from the anchor towards `position`, `segmentHeightValue` long; moves
    // the anchor when asked. The record is not added to the drawn list.
    std::shared_ptr<DrawPadSegmentModel> DrawSegment(const Vector2& position,
                                                     float segmentHeightValue,
                                                     bool changeLastSpawnedPosition);
    // Destroys every drawn clone at once, empties the list, then clears the shadow.
    void Clear();
    // Destroys the shadow's clone at the end of the frame; the record stays referenced.
    void ClearShadowSegment();

    void Awake() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

  private:
    bool IsOverPad(const PointerEventData& eventData) const;
    Vector2 ToPadLocal(const Vector2& screenPoint) const;

    Ref<RectTransform> _rectTransform;
    Ref<Canvas> _canvas;
    Ref<Camera> _uiCamera;
    Vector2 _lastSpawnedPosition{0.0f};
    std::shared_ptr<DrawPadSegmentModel> _currentShadowDrawPadSegment;
    DrawPadSegmentListPtr _drawnSegments = std::make_shared<DrawPadSegmentList>();
    Vector2 _actualPointerPosition{0.0f};
};

}  // namespace ck::rocket::drawpad
