#pragma once
// Merging: on release over an equal item (TryToMerge), or when two items touch
// (ResolveCollision decides, MergeOnCollision performs); an item pushed against an occupied
// slot's item asks the slot to pass it on (OverflowOnCollision).
#include <optional>

#include "engine/physics/collision.hpp"
#include "framework/attributes/common/contact_attributes.hpp"
#include "framework/bases/base_action.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"
#include "games/drag_merge/merge/merge_attribute.hpp"

namespace ck::drag_merge {

// Wired to the dragged item's pointer-up: merges it into the item under the pointer when
// both are active, distinct and of one level. The dropped item leaves its slot and is
// destroyed; the one under the pointer goes up a level.
class TryToMerge : public framework::BaseAction<> {
  public:
    Ref<DraggableAttribute> draggableAttribute;
    Ref<MergeAttribute> mergeAttribute;
    Ref<PlaceableAttribute> placeableAttribute;
    framework::WiredEvent<> onSuccessMerge;
    framework::WiredEvent<> onMergeFailed;
    // Nothing was under the pointer.
    framework::WiredEvent<> raycastFailed;

  protected:
    void Action() override;
};

// Given a contact: when the other party's collidable is inactive and it carries a merge
// level, tells whether the levels match.
class ResolveCollision : public framework::BaseAction<> {
  public:
    Ref<framework::CollidableAttribute> collidableAttribute;  // not read
    Ref<MergeAttribute> mergeAttribute;
    framework::WiredEvent<> onCollideWithSameMergeLevel;
    framework::WiredEvent<> onCollideWithOtherMergeLevel;

    using BaseAction<>::DoAction;
    // Stores the record, then runs the action as DoAction() does.
    void DoAction(const Collision& collision) {
        _collision = collision;
        DoAction();
    }

  protected:
    void Action() override;

  private:
    std::optional<Collision> _collision;
};

// The item it sits on takes the level up and the other party of the last contact goes.
class MergeOnCollision : public framework::BaseAction<> {
  public:
    Ref<framework::CollidableAttribute> collidableAttribute;
    Ref<MergeAttribute> mergeAttribute;

  protected:
    void Action() override;
};

// Passes the other party of the last contact to this item's slot as an overflow.
class OverflowOnCollision : public framework::BaseAction<> {
  public:
    Ref<framework::CollidableAttribute> collidableAttribute;
    Ref<PlaceableAttribute> placeableAttribute;

  protected:
    void Action() override;
};

}  // namespace ck::drag_merge
