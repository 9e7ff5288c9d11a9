#pragma once
// Lets the player drag an item's clone. The clone glides back to its resting place whenever it
// is not dragged; a drag ends when the finger lifts or leaves dragCancelRadius, announcing the
// vector from the item back to its resting place.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "games/match3/events/match3_events.hpp"

namespace ck::match3 {

class ItemController : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IDragHandler {
  public:
    float rollBackSpeed = 10.0f;
    float dragCancelRadius = 1.0f;
    // False once the item was matched: it then neither glides nor drags.
    bool isEnabled = true;
    Match3WiredEventVector3 onEndDrag;

    void Awake() override;
    void Update() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

    // The resting place minus the current position.
    Vector3 GetDragDirection() const;
    Vector3 GetInitialPosition() const { return _initialPosition; }
    void SetInitialPosition(Vector3 initialPosition) { _initialPosition = initialPosition; }
    bool IsDragging() const { return _dragging; }

  private:
    Transform* _transform = nullptr;
    Ref<Camera> _mainCamera;
    bool _dragging = false;
    Vector3 _initialPosition{0.0f};
};

}  // namespace ck::match3
