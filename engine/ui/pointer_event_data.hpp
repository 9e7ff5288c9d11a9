#pragma once
// What the event system tells pointer handlers: the pointer, where it is and was pressed,
// what is under it now and what was under it at the press. A handler may keep a copy: the
// entity and camera fields are weak references.
#include <vector>

#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"

namespace ck {

class Camera;

enum class PointerButton : int { Left = 0, Right = 1, Middle = 2 };

// One thing under a pointer: a UI element or the entity of a collider.
struct RaycastResult {
    Ref<Entity> entity;
    // The camera it is seen through; unset for an overlay canvas.
    Ref<Camera> camera;
    // Along the ray from the camera (0 for an overlay element).
    float distance = 0.0f;
    Vector3 worldPosition{0.0f};
    Vector3 worldNormal{0.0f};
    Vector2 screenPosition{0.0f};
    // True for a UI element, false for a collider.
    bool isUi = false;
    // UI only: the canvas draw order and the element's place in it (higher is on top).
    int sortingOrder = 0;
    int depth = 0;

    bool IsValid() const { return entity.Alive(); }
};

struct PointerEventData {
    // -1, -2, -3 for the left, right and middle mouse buttons; the finger id for touches.
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    // Screen pixels.
    Vector2 position{0.0f};
    // Movement since the last event of this pointer.
    Vector2 delta{0.0f};
    Vector2 pressPosition{0.0f};
    // The camera of what was pressed (unset for an overlay element or no press).
    Ref<Camera> pressEventCamera;
    // The camera of what the pointer entered.
    Ref<Camera> enterEventCamera;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The entity that took the hover, the press (down handler, or click handler without
    // one), the raw hit at the press, the previous press and the drag.
    Ref<Entity> pointerEnter;
    Ref<Entity> pointerPress;
    Ref<Entity> rawPointerPress;
    Ref<Entity> lastPress;
    Ref<Entity> pointerDrag;
    // Every entity the pointer is over (the entered one and its ancestors).
    std::vector<Ref<Entity>> hovered;
    int clickCount = 0;
    // Real time of the last press, in seconds.
    float clickTime = 0.0f;
    bool dragging = false;
    bool eligibleForClick = false;
    // A begin-drag handler may turn this off to drag from the first movement.
    bool useDragThreshold = true;

    // The entity under the pointer now, or nullptr.
    Entity* CurrentEntity() const { return pointerCurrentRaycast.entity.TryGet(); }
    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

}  // namespace ck
