#pragma once
// Handlers that re-announce pointer events routed to their entity (a screen element that
// receives pointer rays, or an entity with a collider seen by a pointer raycaster).
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "framework/bases/base_handler.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

// A pointer pressed and released on the entity.
class ClickHandler : public BaseHandler, public IPointerClickHandler {
  public:
    WiredEventPointer onClick;
    void OnPointerClick(PointerEventData& eventData) override { onClick.Invoke(eventData); }
};

// A pointer pressed on the entity, and released after such a press.
class PointerHandler : public BaseHandler, public IPointerDownHandler, public IPointerUpHandler {
  public:
    WiredEventPointer onPointerDown;
    WiredEventPointer onPointerUp;
    void OnPointerDown(PointerEventData& eventData) override { onPointerDown.Invoke(eventData); }
    void OnPointerUp(PointerEventData& eventData) override { onPointerUp.Invoke(eventData); }
};

// A drag that starts on the entity: its start, every move, its end.
class DragHandler : public BaseHandler,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
  public:
    WiredEventPointer onBeginDrag;
    WiredEventPointer onDrag;
    WiredEventPointer onEndDrag;
    void OnBeginDrag(PointerEventData& eventData) override { onBeginDrag.Invoke(eventData); }
    void OnDrag(PointerEventData& eventData) override { onDrag.Invoke(eventData); }
    void OnEndDrag(PointerEventData& eventData) override { onEndDrag.Invoke(eventData); }
};

}  // namespace ck::framework
