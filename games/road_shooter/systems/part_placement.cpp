/*
 * Looks up part templates by kind and level, clones them beside slots and links clone and slot;
 * placing and attaching are separate calls, in that order.
 */
#include "games/road_shooter/systems/part_placement.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/transform.hpp"

namespace ck::road_shooter::placement {

const CarPart& FindCarPart(const CarSettings& carSettings, PartType type, int level) {
    const auto parts = carSettings.Data()->carPartsStyle->Data();
    // A linear scan in catalogue order; the null test comes first because an entry may be empty.
    for (const auto& part : *parts) {
        if (part && part->type == type && part->level == level)
            return *part;
    }
    throw Error("Car part not found");
}

Entity* InstantiateObjectOnPlaceholder(drag_merge::PlaceholderAttribute& slot,
                                       const Entity& prefab) {
    Entity* clone = Instantiate(prefab);
    Transform& slotTransform = slot.GetTransform();
    // The world position goes in before the parent does: SetParent below is told to keep it, so
    // the offset isn't reread in the grandparent's space.
    clone->GetTransform().SetPosition(slotTransform.Position() + slot.placeOffset);
    Transform* parent = slotTransform.Parent();
    if (!parent)
        throw MissingReferenceError("The slot " + slot.GetEntity().GetName() +
                                    " has no parent to place parts beside");
    clone->GetTransform().SetParent(parent->Parent(), true);
    return clone;
}

void AttachToPlaceholder(Entity& clone, drag_merge::PlaceholderAttribute& slot) {
    auto* placeable = clone.GetComponent<drag_merge::PlaceableAttribute>();
    if (!placeable)
        throw MissingReferenceError("The part " + clone.GetName() + " has no PlaceableAttribute");
    // Set before Attach, so that anything Attach triggers already finds the slot on the placeable.
    placeable->placeholderAttribute = &slot;
    slot.Attach(placeable);
}

}  // namespace ck::road_shooter::placement
