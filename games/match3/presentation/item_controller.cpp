/*
 * Moves an item's clone with the pointer and eases it back to its resting place otherwise. A press
 * sets _dragging, which stops the glide in Update; OnDrag or OnPointerUp then clears it and
 * announces the drag, whichever gets there first. The announced vector points against the drag.
 */
#include "games/match3/presentation/item_controller.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::match3 {

void ItemController::Awake() {
    _mainCamera = Camera::Main();
    _transform = &GetTransform();
    _initialPosition = _transform->Position();
    _dragging = false;
}

void ItemController::Update() {
    if (!isEnabled || _dragging)
        return;
    // At speed 10 a frame of 0.02 s covers a fifth of the remaining way; a frame of 0.2 s would
    // give 2, and the clamp makes the clone land instead of overshooting.
    const float t = std::clamp(Time::DeltaTime() * rollBackSpeed, 0.0f, 1.0f);
    const Vector3 p = _transform->Position();
    _transform->SetPosition(p + (_initialPosition - p) * t);
}

void ItemController::OnPointerDown(PointerEventData&) {
    _dragging = true;
}

void ItemController::OnDrag(PointerEventData& eventData) {
    if (!isEnabled || !_dragging)
        return;
    const Vector3 world = _mainCamera->ScreenToWorldPoint(Vector3(eventData.position, 0.0f));
    _transform->SetPosition({world.x, world.y, _transform->Position().z});
    const Vector3 v = GetDragDirection();
    if (glm::length(v) > dragCancelRadius) {
        // Cleared before the event, so later drag and release calls of the same press return early
        // and the move is announced once.
        _dragging = false;
        onEndDrag.Invoke(v);
    }
}

void ItemController::OnPointerUp(PointerEventData&) {
    if (!isEnabled || !_dragging)
        return;
    _dragging = false;
    onEndDrag.Invoke(GetDragDirection());
}

Vector3 ItemController::GetDragDirection() const {
    return _initialPosition - _transform->Position();
}

CK_REGISTER_TYPE(ItemController, "Match3.ItemController") {
    type.Base<Component>()
        .Field("rollBackSpeed", &ItemController::rollBackSpeed)
        .Field("dragCancelRadius", &ItemController::dragCancelRadius)
        .Field("isEnabled", &ItemController::isEnabled)
        .Field("onEndDrag", &ItemController::onEndDrag)
        .Operation("SetInitialPosition", &ItemController::SetInitialPosition);
}

}  // namespace ck::match3
