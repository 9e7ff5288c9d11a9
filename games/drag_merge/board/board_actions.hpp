#pragma once
// Actions of the merge board scene: buying an item onto a free slot, gliding a shadow clone
// back onto its item after a drop, and a scale punch for the moments that deserve one.
#include <vector>

#include "engine/core/entity.hpp"
#include "engine/math/types.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/iterable_action.hpp"
#include "framework/events/wired_event.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"

namespace ck::drag_merge {

// Clones `itemPrefab` (in its own rotation) onto the first empty slot of `placeholders` (in list
// order) and seats it there, both sides. A template without a PlaceableAttribute is a missing
// reference.
class PlaceNewItemOnFreeSlot : public framework::BaseAction<> {
  public:
    Ref<Entity> itemPrefab;
    std::vector<Ref<PlaceholderAttribute>> placeholders;
    // Where the new items go in the hierarchy; the scene's root when unset.
    Ref<Entity> parent;
    // The new item.
    framework::WiredEventEntity onPlaced;
    // Every slot was taken: nothing was made.
    framework::WiredEvent<> onBoardFull;

  protected:
    void Action() override;
};

// After a drop: the shadow clone glides onto the item (back where it came from, or onto the
// slot it was just placed on) over `duration` seconds, then completes. Without a clone it
// completes at once.
class GlideShadowCloneHome : public framework::IterableUpdateAction {
  public:
    Ref<DraggableAttribute> draggableAttribute;
    float duration = 0.15f;

    void StartAction() override;

  protected:
    bool Iterate() override;

  private:
    Vector3 _from{0.0f};
    float _elapsed = 0.0f;
};

// Swells the target's scale by `amount` and settles it back over `duration` seconds.
// Starting it again mid-punch restarts from the resting scale.
class ScalePunch : public framework::IterableUpdateAction {
  public:
    Ref<Entity> target;
    float amount = 0.3f;
    float duration = 0.25f;

    void StartAction() override;

  protected:
    bool Iterate() override;

  private:
    Vector3 _rest{1.0f};
    bool _haveRest = false;
    float _elapsed = 0.0f;
};

}  // namespace ck::drag_merge
