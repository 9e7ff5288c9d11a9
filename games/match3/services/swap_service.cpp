/*
 * Decides whether a drag becomes a move and carries it out. The drag vector is reduced to one step
 * on the grid, the step is tried through MatchService, and only a step that yields a match is made
 * for good.
 */
#include "games/match3/services/swap_service.hpp"

#include <cmath>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "games/match3/services/match_service.hpp"

namespace ck::match3 {

Vector2Int SwapService::WorldDirectionToGridDirection(Vector3 direction,
                                                      float activationThreshold) {
    const float length = glm::length(direction);
    // Written as a negation so that a NaN length also means no move. The test for 0 keeps a
    // threshold of 0 from leading to a division by zero.
    if (!(length >= activationThreshold) || length == 0.0f)
        return {0, 0};
    const Vector3 n = -(direction / length);
    const float ax = std::fabs(n.x);
    const float ay = std::fabs(n.y);
    // For direction (-0.9, 0.3, 0) and threshold 0.8, n is about (0.95, -0.32), so the step is (1,
    // 0).
    return {ax > ay ? RoundToInt(n.x) : 0, ay >= ax ? RoundToInt(n.y) : 0};
}

ItemPtr SwapService::Swap(GridModel& gridModel, const ItemModel* sourceItem, Vector3 direction,
                          float activationThreshold) {
    if (!sourceItem)
        throw MissingReferenceError("SwapService.Swap: no source item");
    const Vector2Int d = WorldDirectionToGridDirection(direction, activationThreshold);
    const Vector2Int p1 = sourceItem->positionInGrid;
    const Vector2Int p2 = p1 + d;
    if (!MatchService::IsMatchesAfterSwap(gridModel, p1, p2))
        return nullptr;
    // Fetched before the real swap, since afterwards p2 holds the source item. The trial can
    // succeed with an empty target too, which is why emptiness is tested separately.
    ItemPtr other = gridModel.GetItem(p2);
    if (!other)
        return nullptr;
    gridModel.SwapItems(p1, p2, true);
    return other;
}

CK_REGISTER_TYPE(SwapService, "Game.Match3.SwapService") {
    type.Base<Component>();
}

}  // namespace ck::match3
