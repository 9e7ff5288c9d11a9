/*
 * Merges items on a pointer release or on a contact; either way one item gains a level and the
 * other is destroyed. ResolveCollision only reports how levels compare, and MergeOnCollision
 * compares none itself, so it should run only once a match is known.
 */
#include "games/drag_merge/merge/merge_actions.hpp"

#include "engine/core/engine.hpp"

namespace ck::drag_merge {

namespace {
// The other party of a contact, unless it is already on its way out: an item merged away
// earlier in this frame must not be merged, and counted, a second time.
Entity* OtherParty(const Collision& collision) {
    Entity* other = collision.entity.TryGet();
    return other && !other->IsDestroyPending() ? other : nullptr;
}
}  // namespace

void TryToMerge::Action() {
    Entity* hit = draggableAttribute->PointerEventData().CurrentEntity();
    if (!hit) {
        raycastFailed.Invoke();
        return;
    }
    MergeAttribute& self = *mergeAttribute;
    const Ref<MergeAttribute> target(hit->GetComponent<MergeAttribute>());
    // Comparing Guids keeps an item from merging into itself when it is the entity under the
    // pointer.
    const bool merges = target && target->Guid() != self.Guid() && self.active && target->active &&
                        target->level == self.level;
    if (!merges) {
        onMergeFailed.Invoke();
        return;
    }
    PlaceableAttribute& item = *placeableAttribute;
    // The slot must be emptied here, so that it can take another item; its onClear runs while the
    // item still refers to it.
    if (PlaceholderAttribute* slot = item.placeholderAttribute.TryGet()) {
        slot->placeableAttribute = nullptr;
        slot->onClear.Invoke();
    }
    item.placeholderAttribute = nullptr;
    target->IncreaseLevel();
    // Raised after the level went up but before the dropped item is destroyed.
    onSuccessMerge.Invoke();
    Destroy(&mergeAttribute->GetEntity());
}

void ResolveCollision::Action() {
    if (!_collision)
        return;  // nothing stored yet: nothing to resolve
    Entity* other = OtherParty(*_collision);
    if (!other)
        return;
    const auto* collidable = other->GetComponent<framework::CollidableAttribute>();
    // When one of two touching items is active and the other not, only the action facing the
    // inactive one goes on, so the contact is reported once.
    if (!collidable || collidable->Active())
        return;
    const auto* otherLevel = other->GetComponent<MergeAttribute>();
    if (!otherLevel)
        return;
    if (otherLevel->level == mergeAttribute->level)
        onCollideWithSameMergeLevel.Invoke();
    else
        onCollideWithOtherMergeLevel.Invoke();
}

void MergeOnCollision::Action() {
    const auto& collision = collidableAttribute->GetCollision();
    Entity* other = collision ? OtherParty(*collision) : nullptr;
    // Anything without a merge level is left alone and gives no level.
    if (!other || !other->GetComponent<MergeAttribute>())
        return;
    mergeAttribute->IncreaseLevel();
    Destroy(other);
}

void OverflowOnCollision::Action() {
    const auto& collision = collidableAttribute->GetCollision();
    Entity* other = collision ? collision->entity.TryGet() : nullptr;
    if (!other)
        return;
    auto* pushed = other->GetComponent<PlaceableAttribute>();
    if (!pushed)
        return;
    // This item must be sitting on a slot by now. The slot keeps its item, and a listener such as
    // BounceOverflow moves the pushed one.
    placeableAttribute->placeholderAttribute->Overflow(Ref<PlaceableAttribute>(pushed));
}

}  // namespace ck::drag_merge
