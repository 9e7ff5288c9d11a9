#pragma once
// The flick-merge item actions.
//
// - AddDirectionForceToRigidbody (after a pointer-up): pushes the item by
//   (down − up) × forceMultiplier on the ground plane, screen x to world x and screen y to
//   world z, so an item flies away from where the finger went; the body becomes dynamic.
// - ResolveCollision (on contact start): an equal-level partner makes a pair for the merge
//   system; nothing else happens at contact time.
// - ResolveCollisionList (iterable, every physics tick): the merge system resolves its pairs.
// - ChangeGameItemScale (after each level change): scale (level − 1) ÷ 5 + 1.
// - SpawnItem: asks the respawn system for new items.
#include <optional>

#include "engine/physics/collision.hpp"
#include "framework/attributes/common/contact_attributes.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/iterable_action.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"
#include "games/drag_merge/merge/merge_attribute.hpp"
#include "games/flick_merge/systems/merge_system.hpp"

namespace ck::flick_merge {

class AddDirectionForceToRigidbody : public framework::BaseAction<> {
  public:
    Ref<drag_merge::DraggableAttribute> draggableAttribute;
    Ref<framework::CollidableAttribute> collidableAttribute;
    float forceMultiplier = 3.0f;

  protected:
    void Action() override;
};

class ResolveCollision : public framework::BaseAction<> {
  public:
    Ref<drag_merge::MergeAttribute> mergeAttribute;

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

class ResolveCollisionList : public framework::IterableFixedUpdateAction {
  public:
    Ref<MergeSystem> mergeSystem;

  protected:
    bool Iterate() override {
        mergeSystem->ResolveCollisionsList();
        return true;
    }
};

class ChangeGameItemScale : public framework::BaseAction<> {
  public:
    Ref<drag_merge::MergeAttribute> mergeAttribute;

  protected:
    void Action() override;
};

class SpawnItem : public framework::BaseAction<> {
  protected:
    void Action() override;
};

}  // namespace ck::flick_merge
