/*
 * Gives the items of the grid model their visible clones and tells those clones where to rest.
 * Draw clones the whole board, Refill only the items whose clone is missing, and
 * UpdateItemsInitialPosition sends existing clones to their cells. All three place by the item's
 * positionInGrid rather than by the loop's x and y, so the model's positions must be up to date
 * before any of them runs.
 */
#include "games/match3/presentation/items_grid_presenter.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"
#include "games/match3/presentation/item_attribute.hpp"
#include "games/match3/presentation/item_controller.hpp"
#include "games/match3/presentation/require.hpp"
#include "games/match3/presentation/swap_items_action.hpp"

namespace ck::match3 {

// With 4 columns of width 1.5 and the presenter at x = 10, the offset is 2.25 - 10 = -7.75;
// GridToWorldPosition subtracts it, so column 0 stands at 7.75 and column 3 at 12.25, evenly
// around 10. The z is not negated because it is passed through as it is.
Vector3 ItemsGridPresenter::CalculateWorldOffset() const {
    const Vector3 p = GetTransform().Position();
    const Vector2Int size = gridModel->size;
    return {cellSize.x * static_cast<float>(size.x - 1) * 0.5f - p.x,
            cellSize.y * static_cast<float>(size.y - 1) * 0.5f - p.y, p.z};
}

Vector3 ItemsGridPresenter::GridToWorldPosition(Vector2Int positionInGrid,
                                                Vector3 worldOffset) const {
    return {cellSize.x * static_cast<float>(positionInGrid.x) - worldOffset.x,
            cellSize.y * static_cast<float>(positionInGrid.y) - worldOffset.y, worldOffset.z};
}

// Links both ways: the item learns its clone, which lets Refill skip it later, and the clone
// learns its item and grid, which a drag needs to become a swap. A template lacking either
// component throws after the clone was made.
void ItemsGridPresenter::CloneItem(ItemModel& item, Vector3 position) {
    Entity* clone =
        Instantiate(*item.itemPrefab, position, Quaternion(1, 0, 0, 0), &GetTransform());
    item.instance = clone;
    RequireComponent<ItemAttribute>(*clone).itemModel = &item;
    RequireComponent<SwapItemsAction>(*clone).gridModel = gridModel;
}

void ItemsGridPresenter::Draw() {
    GridModel& grid = *gridModel;
    const Vector3 offset = CalculateWorldOffset();
    for (int x = 0; x < grid.Width(); ++x) {
        for (int y = 0; y < grid.Height(); ++y) {
            // The board must be full: an empty cell throws here, leaving the clones made so far
            // and onDraw not fired.
            ItemModel& item = *RequireItem(grid, x, y);
            CloneItem(item, GridToWorldPosition(item.positionInGrid, offset));
        }
    }
    onDraw.Invoke();
}

void ItemsGridPresenter::Refill() {
    GridModel& grid = *gridModel;
    const Vector3 offset = CalculateWorldOffset();
    for (int x = 0; x < grid.Width(); ++x) {
        for (int y = 0; y < grid.Height(); ++y) {
            ItemModel& item = *RequireItem(grid, x, y);
            if (item.instance.Alive())
                continue;
            // The sum is subtracted in x and y, so the default refillOffset starts the clone 10
            // units below its cell; a z part would be added instead. The clone glides home only
            // after UpdateItemsInitialPosition has given it the cell as its resting place.
            CloneItem(item, GridToWorldPosition(item.positionInGrid, offset + refillOffset));
        }
    }
    onRefill.Invoke();
}

void ItemsGridPresenter::UpdateItemsInitialPosition() {
    GridModel& grid = *gridModel;
    const Vector3 offset = CalculateWorldOffset();
    for (int x = 0; x < grid.Width(); ++x) {
        for (int y = 0; y < grid.Height(); ++y) {
            const ItemPtr& item = grid.GetItem(x, y);
            // Empty cells are allowed here, so this can run between a collapse and a refill, but
            // each placed item needs its clone by then.
            if (!item)
                continue;
            RequireComponent<ItemController>(*item->instance)
                .SetInitialPosition(GridToWorldPosition(item->positionInGrid, offset));
        }
    }
}

ItemModel* ItemsGridPresenter::RequireItem(const GridModel& grid, int x, int y) {
    ItemModel* item = grid.GetItem(x, y).get();
    if (!item)
        throw MissingReferenceError("ItemsGridPresenter: cell (" + std::to_string(x) + ", " +
                                    std::to_string(y) + ") is empty");
    return item;
}

CK_REGISTER_TYPE(ItemsGridPresenter, "Game.Match3.ItemsGridPresenter") {
    type.Base<Component>()
        .Field("gridModel", &ItemsGridPresenter::gridModel)
        .Field("cellSize", &ItemsGridPresenter::cellSize)
        .Field("refillOffset", &ItemsGridPresenter::refillOffset)
        .Field("onDraw", &ItemsGridPresenter::onDraw)
        .Field("onRefill", &ItemsGridPresenter::onRefill)
        .Operation("Draw", &ItemsGridPresenter::Draw)
        .Operation("Refill", &ItemsGridPresenter::Refill)
        .Operation("UpdateItemsInitialPosition", &ItemsGridPresenter::UpdateItemsInitialPosition);
}

}  // namespace ck::match3
