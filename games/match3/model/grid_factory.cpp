/*
 * Fills the grid with random items drawn from availableItems. Seed initialises the grid and
 * re-rolls cells that complete a match; Refill replaces what has no live clone and accepts
 * matches. Both write through GridModel's SetItem, so onChangeItem fires for each item placed,
 * rejected rolls included, while onSeed and onRefill fire once, after the last cell.
 */
#include "games/match3/model/grid_factory.hpp"

#include <algorithm>

#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"
#include "games/match3/services/match_service.hpp"

namespace ck::match3 {

ItemModel& GridFactory::GetRandomFromAvailable() const {
    const int count = static_cast<int>(availableItems.size());
    if (count == 0)
        throw IndexOutOfRangeError("GridFactory: availableItems is empty");
    return *availableItems[static_cast<std::size_t>(Random::Range(0, count))];
}

// Each cell needs an ItemModel of its own: a shared one would have a single positionInGrid for
// several cells, and RemoveItem tells items apart by pointer. The clone is left unset, so
// ItemHasInstance stays false until one is assigned.
ItemPtr GridFactory::NewItem(const ItemModel& kind, Vector2Int position) const {
    auto item = std::make_shared<ItemModel>();
    item->itemPrefab = kind.itemPrefab;
    item->itemType = kind.itemType;
    item->positionInGrid = position;
    return item;
}

void GridFactory::CreateRandomItemAtPosition(Vector2Int position) {
    gridModel->SetItem(position, NewItem(GetRandomFromAvailable(), position));
}

int GridFactory::DistinctTypes() const {
    std::vector<ItemType> seen;
    // Skips references that resolve to nothing and counts repeats once: types 1, 1, 2 give 2.
    for (const Ref<ItemModel>& kind : availableItems) {
        if (const ItemModel* k = kind.TryGet();
            k && std::find(seen.begin(), seen.end(), k->itemType) == seen.end())
            seen.push_back(k->itemType);
    }
    return static_cast<int>(seen.size());
}

void GridFactory::Seed() {
    GridModel& grid = *gridModel;
    grid.Init();
    // Only logs; seeding goes on, and the roll limit makes sure it ends.
    if (grid.Width() > 0 && DistinctTypes() < MatchService::MatchesThreshold)
        Log::Error(
            "GridFactory: availableItems needs at least three item types; the board may hold "
            "matches",
            this);
    // Cells fill row by row, so the board is free of matches before each new cell; a match
    // after placing one therefore runs through that cell, and looking there is enough.
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) {
            // Each roll overwrites the one before, and the last stays if all fail. For lines of
            // three, the two cells to the left can rule out one type and the two in earlier rows
            // another, so a third type fits.
            for (int roll = 0; roll < kMaxSeedRolls; ++roll) {
                CreateRandomItemAtPosition({x, y});
                if (!MatchService::HasMatchThrough(grid, x, y))
                    break;
            }
        }
    }
    onSeed.Invoke();
}

void GridFactory::Refill() {
    GridModel& grid = *gridModel;
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) {
            // An item not yet given its clone counts as missing too, so a second Refill before
            // clones exist draws those cells anew.
            if (!grid.ItemHasInstance({x, y}))
                CreateRandomItemAtPosition({x, y});
        }
    }
    onRefill.Invoke();
}

CK_REGISTER_TYPE(GridFactory, "Game.Match3.GridFactory") {
    type.Base<Component>()
        .Field("gridModel", &GridFactory::gridModel)
        .Field("availableItems", &GridFactory::availableItems)
        .Field("onSeed", &GridFactory::onSeed)
        .Field("onRefill", &GridFactory::onRefill)
        .Operation("Seed", &GridFactory::Seed)
        .Operation("Refill", &GridFactory::Refill);
}

}  // namespace ck::match3
