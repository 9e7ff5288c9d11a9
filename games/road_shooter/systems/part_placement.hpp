#pragma once
// The two steps every purchase, move and upgrade shares: finding a part template in the
// catalogue, and putting a clone of it on a slot.
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"

namespace ck::road_shooter::placement {

// The first catalogue entry of that kind and level; Error "Car part not found" when none.
const CarPart& FindCarPart(const CarSettings& carSettings, PartType type, int level);

// Clones the template with no parent, puts it at the slot plus its placeOffset and hangs it
// under the slot's grandparent, keeping that world position. Returns the clone.
Entity* InstantiateObjectOnPlaceholder(drag_merge::PlaceholderAttribute& slot,
                                       const Entity& prefab);

// Seats a placed clone both ways: its placeable points at the slot, the slot attaches it
// (onAttached).
void AttachToPlaceholder(Entity& clone, drag_merge::PlaceholderAttribute& slot);

}  // namespace ck::road_shooter::placement
