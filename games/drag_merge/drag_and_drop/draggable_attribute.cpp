/*
 * Narrows pointer events to those of one finger and announces the accepted ones. Each
 * DraggableAttribute handler asks FromHolder first, then checks its gates, then stores the event
 * before invoking its own, so listeners read current values. The press sets _heldBy, and a release
 * or disabling clears it.
 */
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"

namespace ck::drag_merge {

void DraggableAttribute::Awake() {
    _mainCamera = Camera::Main();
}

Vector2 DraggableAttribute::CurrentPointerPosition() const {
    // A negative id is not looked up among the touches; a finger no longer listed falls through to
    // the mouse as well.
    if (_heldBy && *_heldBy >= 0) {
        const int touches = Input::TouchCount();
        for (int i = 0; i < touches; ++i) {
            const Touch t = Input::GetTouch(i);
            if (t.fingerId == *_heldBy)
                return t.position;
        }
    }
    return Vector2(Input::MousePosition());
}

bool DraggableAttribute::FromHolder(const ck::PointerEventData& eventData) {
    // A holder whose release never reached us (the pointer vanished while we were off) lets go.
    if (_heldBy && !EventSystem::Get().GetPointerData(*_heldBy))
        _heldBy.reset();
    // With no holder, events of any pointer pass.
    return !_heldBy || *_heldBy == eventData.pointerId;
}

void DraggableAttribute::OnDrag(ck::PointerEventData& eventData) {
    if (!FromHolder(eventData) || !active || !drag)
        return;
    _pointerEventData = eventData;
    _pointerDragPosition = eventData.position;
    onDragHandler.Invoke();
}

void DraggableAttribute::OnPointerDown(ck::PointerEventData& eventData) {
    if (!FromHolder(eventData))
        return;
    // Held from the press even while the gates are shut, so a second finger stays out.
    _heldBy = eventData.pointerId;
    if (!active || !pointer)
        return;
    _pointerEventData = eventData;
    _pointerDownPosition = eventData.position;
    onPointerDownHandler.Invoke();
}

void DraggableAttribute::OnPointerUp(ck::PointerEventData& eventData) {
    if (!FromHolder(eventData))
        return;
    // Let go before the gates are checked, or an item switched off mid-drag would stay held.
    _heldBy.reset();
    if (!active || !pointer)
        return;
    _pointerEventData = eventData;
    _pointerUpPosition = eventData.position;
    onPointerUpHandler.Invoke();
}

void ShadowCloneAttribute::OnPointerUp(ck::PointerEventData& eventData) {
    for (const Ref<Entity>& entity : eventData.hovered) {
        // Entities destroyed since the event was filled in are skipped.
        if (const Entity* e = entity.TryGet())
            Log::Info(e->GetName(), e);
    }
}

}  // namespace ck::drag_merge
