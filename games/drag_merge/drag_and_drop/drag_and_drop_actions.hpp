#pragma once
// The moments of a drag: make a shadow clone at the press, follow the finger on each drag,
// put the item on the slot under the finger at the release, remove the clone at the end.
// The scene wires them to the draggable's events.
#include "engine/math/types.hpp"
#include "framework/bases/base_action.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"

namespace ck::drag_merge {

// Clones the draggable's shadow-clone template beside the item, plus the offset.
class CreateShadowCloneAction : public framework::BaseAction<> {
  public:
    Ref<DraggableAttribute> draggableAttribute;

  protected:
    void Action() override;
};

// Destroys the draggable's shadow clone (at the end of the frame).
class DestroyShadowCloneAction : public framework::BaseAction<> {
  public:
    Ref<DraggableAttribute> draggableAttribute;

  protected:
    void Action() override;
};

// Moves the item, or its shadow clone, to where the finger's ray meets the drag plane
// through the item.
class DragAction : public framework::BaseAction<> {
  public:
    Ref<DraggableAttribute> draggableAttribute;

    // The normal of the last drag plane.
    Vector3 PlaneNormal() const { return _planeNormal; }

  protected:
    void Action() override;

  private:
    Vector3 _planeNormal{0.0f, 0.0f, 1.0f};
};

// Puts the item on the empty slot under the pointer at the last accepted event.
class PlaceOnPlaceholderAction : public framework::BaseAction<> {
  public:
    Ref<DraggableAttribute> draggableAttribute;
    Ref<PlaceableAttribute> placeableAttribute;

  protected:
    void Action() override;

  private:
    void PlaceObjectOnPlaceholder(PlaceholderAttribute& slot);
};

}  // namespace ck::drag_merge
