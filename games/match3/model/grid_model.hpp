#pragma once
// The board: `size.x` columns by `size.y` rows of cells, each holding an item or nothing.
// Cell (x, y) is column x, row y. Columns close up toward row size.y - 1; empty cells gather
// at row 0 (CollapseService).
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/types.hpp"
#include "framework/events/wired_event.hpp"
#include "games/match3/model/item_model.hpp"
#include "games/match3/model/items_collection.hpp"

namespace ck::match3 {

class GridModel : public Component {
  public:
    Vector2Int size{0, 0};
    // After every single-cell write through SetItem.
    framework::WiredEvent<> onChangeItem;
    // After a swap made with callEvent true.
    framework::WiredEvent<> onSwapItems;

    // A new, all-empty cell array of size.x by size.y (a negative size counts as 0, with an
    // error in the log).
    void Init();

    // Stores `item` (may be none), then fires onChangeItem. IndexOutOfRangeError outside the
    // cell array.
    void SetItem(int x, int y, ItemPtr item);
    void SetItem(Vector2Int position, ItemPtr item) {
        SetItem(position.x, position.y, std::move(item));
    }

    // None outside the grid (or before Init), else the cell's content.
    const ItemPtr& GetItem(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return kNone;
        return cells_[Index(x, y)];
    }
    const ItemPtr& GetItem(Vector2Int position) const { return GetItem(position.x, position.y); }

    // Writes rows 0 ... size.y - 1 of the column from the first size.y entries; no event, no
    // positionInGrid change. IndexOutOfRangeError for a column outside the grid or a column
    // shorter than the grid.
    void SetColumn(int columnIndex, const std::vector<ItemPtr>& column);

    // True when the cell holds an item whose clone is alive.
    bool ItemHasInstance(Vector2Int position) const;

    // Exchanges two cells (two SetItem calls), fires onSwapItems when callEvent, then brings
    // every positionInGrid up to date. False, with nothing changed, when a position lies
    // outside the grid.
    bool SwapItems(Vector2Int item1Position, Vector2Int item2Position, bool callEvent);

    // For every non-empty cell, row by row from row 0, sets the item's positionInGrid.
    void UpdateItemsPositionInGrid();

    void RemoveItems(const ItemsCollection& itemsToRemove);
    // Empties the first cell (rows from 0, columns from 0) holding `item` and returns the
    // item; none when no cell holds it. No event; the item's fields stay as they were.
    ItemPtr RemoveItem(const ItemPtr& item);

    bool IsPositionInGrid(int x, int y) const {
        return x >= 0 && y >= 0 && x < size.x && y < size.y;
    }
    bool IsPositionInGrid(Vector2Int position) const {
        return IsPositionInGrid(position.x, position.y);
    }

    // One log line per cell: "[x, y] = RED". Every cell must hold an item.
    void DebugModel();

    // --- For the services: the cell array as it is, row-major (index y * width + x). ---
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<ItemPtr>& Cells() const { return cells_; }
    // Replaces the cells without events (a trial swap puts its copy back this way).
    void RestoreCells(std::vector<ItemPtr> cells);

  private:
    int Index(int x, int y) const { return y * width_ + x; }

    static const ItemPtr kNone;
    std::vector<ItemPtr> cells_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace ck::match3
