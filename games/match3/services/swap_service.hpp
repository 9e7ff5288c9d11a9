#pragma once
// The swap rule: a drag becomes a move to a neighbouring cell, made only when it creates a
// match.
#include "engine/core/component.hpp"
#include "engine/math/types.hpp"
#include "games/match3/model/grid_model.hpp"

namespace ck::match3 {

class SwapService : public Component {
  public:
    // (0, 0) for a drag shorter than activationThreshold. Otherwise the way the player
    // dragged (`direction` points back from the item to its resting place, so it is
    // negated), along exactly one axis: x when |x| > |y|, else y (so 45 degrees moves along
    // y), each rounded to the nearest integer, halves to even.
    static Vector2Int WorldDirectionToGridDirection(Vector3 direction, float activationThreshold);

    // The item that changed places with sourceItem, or none when no move happened (no match
    // would follow, the target cell is empty or outside the grid). MissingReferenceError without
    // a source item.
    static ItemPtr Swap(GridModel& gridModel, const ItemModel* sourceItem, Vector3 direction,
                        float activationThreshold);
};

}  // namespace ck::match3
