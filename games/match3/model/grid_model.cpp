/*
 * Holds the board as one row-major array of shared item pointers, with the reads, swaps and
 * removals on it. Init must run before any write, since until then both dimensions are 0 and every
 * cell lies outside. SetItem announces its write through onChangeItem, while SetColumn, RemoveItem
 * and RestoreCells change cells silently. Each item also records its own place in positionInGrid,
 * which UpdateItemsPositionInGrid brings back in line with the array.
 */
#include "games/match3/model/grid_model.hpp"

#include <fmt/format.h>

#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::match3 {

// GetItem returns a reference, so a read outside the grid needs an empty pointer that outlives the
// call.
const ItemPtr GridModel::kNone;

void GridModel::Init() {
    if (size.x < 0 || size.y < 0)
        Log::Error(
            fmt::format("GridModel: size ({}, {}) is negative; the grid is empty", size.x, size.y),
            this);
    width_ = std::max(size.x, 0);
    height_ = std::max(size.y, 0);
    // One zero side makes both zero, so Width() == 0 alone identifies an empty grid: size (5, 0)
    // becomes 0 by 0.
    if (width_ == 0 || height_ == 0)
        width_ = height_ = 0;
    // Also lets go of the items from an earlier Init. The casts come before the product so that it
    // is not computed in int.
    cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), nullptr);
}

void GridModel::SetItem(int x, int y, ItemPtr item) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw IndexOutOfRangeError(
            fmt::format("GridModel.SetItem: cell ({}, {}) is outside the grid", x, y));
    cells_[Index(x, y)] = std::move(item);
    onChangeItem.Invoke();
}

void GridModel::SetColumn(int columnIndex, const std::vector<ItemPtr>& column) {
    // Tested before the loop, so a refused column leaves the grid untouched; entries beyond the
    // grid's height are ignored.
    if (columnIndex < 0 || columnIndex >= width_ ||
        column.size() < static_cast<std::size_t>(height_))
        throw IndexOutOfRangeError(
            fmt::format("GridModel.SetColumn: column {} of {} entries does not fit the grid",
                        columnIndex, column.size()));
    for (int y = 0; y < height_; ++y)
        cells_[Index(columnIndex, y)] = column[static_cast<std::size_t>(y)];
}

bool GridModel::ItemHasInstance(Vector2Int position) const {
    const ItemPtr& item = GetItem(position);
    return item && item->instance.Alive();
}

bool GridModel::SwapItems(Vector2Int item1Position, Vector2Int item2Position, bool callEvent) {
    if (!IsPositionInGrid(item1Position) || !IsPositionInGrid(item2Position))
        return false;
    // Must be a copy: GetItem refers to the cell itself, which the next line overwrites, and a
    // reference would then lose the first item. While that line's onChangeItem runs, both cells
    // hold the second item.
    ItemPtr first = GetItem(item1Position);
    SetItem(item1Position, GetItem(item2Position));
    SetItem(item2Position, std::move(first));
    // Listeners run before positions are updated, so they see the cells exchanged but each item's
    // positionInGrid still old.
    if (callEvent)
        onSwapItems.Invoke();
    UpdateItemsPositionInGrid();
    return true;
}

void GridModel::UpdateItemsPositionInGrid() {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (ItemModel* item = cells_[Index(x, y)].get())
                item->positionInGrid = {x, y};
        }
    }
}

void GridModel::RemoveItems(const ItemsCollection& itemsToRemove) {
    // Empty entries and items no longer on the board pass through without effect, so repeats in
    // the collection do no harm.
    for (const ItemPtr& item : itemsToRemove)
        RemoveItem(item);
}

ItemPtr GridModel::RemoveItem(const ItemPtr& item) {
    if (!item)
        return nullptr;
    for (ItemPtr& cell : cells_) {  // row-major: rows from 0, each from column 0
        if (cell == item) {
            // Moved into a local first: `item` may be a reference to this very cell, as GetItem
            // returns, and would be emptied along with it.
            ItemPtr found = std::move(cell);
            cell = nullptr;
            return found;
        }
    }
    return nullptr;
}

void GridModel::DebugModel() {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const ItemPtr& item = cells_[Index(x, y)];
            if (!item)
                throw MissingReferenceError(
                    fmt::format("GridModel.DebugModel: cell ({}, {}) is empty", x, y));
            // A type without a name gives null here and is logged as its number.
            const char* name = ItemTypeName(item->itemType);
            Log::Info(fmt::format("[{}, {}] = {}", x, y,
                                  name ? std::string(name)
                                       : std::to_string(static_cast<int>(item->itemType))),
                      this);
        }
    }
}

void GridModel::RestoreCells(std::vector<ItemPtr> cells) {
    // Index relies on width_ * height_ entries, so a copy of another length is ignored and the
    // board stays as it is.
    if (cells.size() == cells_.size())
        cells_ = std::move(cells);
}

CK_REGISTER_TYPE(GridModel, "Game.Match3.GridModel") {
    type.Base<Component>()
        .Field("size", &GridModel::size)
        .Field("onChangeItem", &GridModel::onChangeItem)
        .Field("onSwapItems", &GridModel::onSwapItems)
        .Operation("Init", &GridModel::Init)
        .Operation("UpdateItemsPositionInGrid", &GridModel::UpdateItemsPositionInGrid)
        .Operation("DebugModel", &GridModel::DebugModel);
}

}  // namespace ck::match3
