#pragma once
// An item the player picks up with a finger: it takes the drag, pointer-down and pointer-up
// events routed to its entity, keeps the last accepted one and re-announces each kind.
//
// One finger holds the item from its press to its release: while it does, events of any
// other pointer (a second finger landing on the same item) are dropped, so the item cannot
// be stolen mid-drag.
#include <optional>

#include "engine/core/entity.hpp"
#include "engine/math/types.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::drag_merge {

// Whose forward axis is the normal of the drag plane.
enum class DragPlaneOrientation : int { Camera = 0, Object = 1 };

class DraggableAttribute : public framework::BaseAttribute,
                           public IDragHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler {
  public:
    // When false, all pointer events are ignored and dragging does nothing.
    bool active = true;
    DragPlaneOrientation dragPlaneOrientation = DragPlaneOrientation::Camera;
    // When false, drag events are ignored.
    bool drag = true;
    // When false, pointer-down and pointer-up events are ignored.
    bool pointer = true;
    // When true, dragging moves the shadow clone instead of the item.
    bool dragShadowClone = false;
    // Must carry a ShadowCloneAttribute.
    Ref<Entity> shadowClonePrefab;
    Vector3 shadowCloneOffset{0.0f, 0.0f, -1.0f};
    framework::WiredEvent<> onDragHandler;
    framework::WiredEvent<> onPointerDownHandler;
    framework::WiredEvent<> onPointerUpHandler;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }

    // The last accepted pointer event and the screen points of each kind.
    const ck::PointerEventData& PointerEventData() const { return _pointerEventData; }
    Vector2 PointerDownPosition() const { return _pointerDownPosition; }
    Vector2 PointerDragPosition() const { return _pointerDragPosition; }
    Vector2 PointerUpPosition() const { return _pointerUpPosition; }
    // The scene's main camera when the component was created.
    const Ref<Camera>& MainCamera() const { return _mainCamera; }
    const Ref<Entity>& ShadowClone() const { return _shadowClone; }
    void SetShadowClone(const Ref<Entity>& clone) { _shadowClone = clone; }

    // The pointer holding the item (from its press to its release), if any.
    std::optional<int> HeldBy() const { return _heldBy; }
    // Where the holding pointer is now on the screen: the finger holding the item, else the
    // mouse (which the first touch drives on a phone).
    Vector2 CurrentPointerPosition() const;

    void Awake() override;
    void OnDisable() override { _heldBy.reset(); }

    void OnDrag(ck::PointerEventData& eventData) override;
    void OnPointerDown(ck::PointerEventData& eventData) override;
    void OnPointerUp(ck::PointerEventData& eventData) override;

  private:
    // False for an event of a pointer other than the one holding the item.
    bool FromHolder(const ck::PointerEventData& eventData);

    ck::PointerEventData _pointerEventData;
    Vector2 _pointerDownPosition{0.0f};
    Vector2 _pointerDragPosition{0.0f};
    Vector2 _pointerUpPosition{0.0f};
    Ref<Camera> _mainCamera;
    Ref<Entity> _shadowClone;
    std::optional<int> _heldBy;
};

// On the shadow clone: the item it stands for.
class ShadowCloneAttribute : public framework::BaseAttribute, public IPointerUpHandler {
  public:
    Ref<DraggableAttribute> original;

    // Logs every entity the pointer is over, one line each.
    void OnPointerUp(ck::PointerEventData& eventData) override;
};

}  // namespace ck::drag_merge
