/*
 * Finds runs of equal items by scanning each row and then each column of the cell array with one
 * shared routine, ScanLine. FindMatches collects every run, while HasMatches gives up at the
 * first. HasMatchThrough looks only at the neighbours of one cell, and IsMatchesAfterSwap makes a
 * swap on the real grid, asks HasMatches and puts the cells back.
 */
#include "games/match3/services/match_service.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::match3 {
namespace {

// Two empty cells do not count as equal, so a stretch of them never grows into a run.
bool SameType(const ItemModel* a, const ItemModel* b) {
    return a && b && a->itemType == b->itemType;
}

// Walks one line of `count` cells starting at `first`, `stride` apart, and hands every run of
// MatchesThreshold or more equal items to `onRun(start, length)` (cell offsets in the line).
// One step past the end counts as an empty cell, so a run reaching the edge is closed.
template <class OnRun>
bool ScanLine(const ItemPtr* first, int count, int stride, OnRun&& onRun) {
    // For R R R G the items differ at i = 3, so onRun(0, 3) is called and start becomes 3; at i =
    // 4 the single G is too short. A false from onRun ends the scan and is passed on, true means
    // the line was walked to its end.
    int start = 0;
    for (int i = 1; i <= count; ++i) {
        const ItemModel* previous = first[(i - 1) * stride].get();
        const ItemModel* current = i < count ? first[i * stride].get() : nullptr;
        if (SameType(previous, current))
            continue;
        if (i - start >= MatchService::MatchesThreshold && previous) {
            if (!onRun(start, i - start))
                return false;
        }
        start = i;
    }
    return true;
}

}  // namespace

ItemsCollection MatchService::FindMatches(const GridModel& gridModel) {
    ItemsCollection result;
    const int w = gridModel.Width();
    const int h = gridModel.Height();
    // Cell (x, y) is read at y * w + x, so neighbours in a row are 1 apart and neighbours in a
    // column w apart.
    const ItemPtr* cells = gridModel.Cells().data();
    for (int y = 0; y < h; ++y) {
        const ItemPtr* row = cells + y * w;
        ScanLine(row, w, 1, [&](int start, int length) {
            for (int i = start; i < start + length; ++i)
                result.AddUnique(row[i]);
            return true;
        });
    }
    for (int x = 0; x < w; ++x) {
        const ItemPtr* column = cells + x;
        ScanLine(column, h, w, [&](int start, int length) {
            // ScanLine reports positions along the column, so they are multiplied by w again.
            // AddUnique drops an item that a row run already listed.
            for (int i = start; i < start + length; ++i)
                result.AddUnique(column[i * w]);
            return true;
        });
    }
    return result;
}

bool MatchService::HasMatches(const GridModel& gridModel) {
    const int w = gridModel.Width();
    const int h = gridModel.Height();
    const ItemPtr* cells = gridModel.Cells().data();
    // Refuses the first run it is given, so a false from ScanLine means that a match was found.
    auto stop = [](int, int) { return false; };
    for (int y = 0; y < h; ++y) {
        if (!ScanLine(cells + y * w, w, 1, stop))
            return true;
    }
    for (int x = 0; x < w; ++x) {
        if (!ScanLine(cells + x, h, w, stop))
            return true;
    }
    return false;
}

bool MatchService::HasMatchThrough(const GridModel& gridModel, int x, int y) {
    const ItemModel* item = gridModel.GetItem(x, y).get();
    if (!item)
        return false;
    auto run = [&](int dx, int dy) {
        int n = 0;
        // Two equal neighbours on one side already make a line of three, so looking further is
        // pointless. One on each side gives 1 + 1 + 1 = 3 as well. Near an edge this asks for
        // cells outside the grid and relies on GetItem returning an empty item for them.
        for (int i = 1; i < MatchesThreshold; ++i) {
            if (!SameType(item, gridModel.GetItem(x + dx * i, y + dy * i).get()))
                break;
            ++n;
        }
        return n;
    };
    return run(-1, 0) + run(1, 0) + 1 >= MatchesThreshold ||
           run(0, -1) + run(0, 1) + 1 >= MatchesThreshold;
}

bool MatchService::IsMatchesAfterSwap(GridModel& gridModel, Vector2Int item1Position,
                                      Vector2Int item2Position) {
    // The copy must be taken before the trial swap, as it is what the cells are restored from.
    // Positions are recomputed last, from the restored cells.
    std::vector<ItemPtr> copy = gridModel.Cells();
    if (!gridModel.SwapItems(item1Position, item2Position, false))
        return false;
    const bool matches = HasMatches(gridModel);
    gridModel.RestoreCells(std::move(copy));
    gridModel.UpdateItemsPositionInGrid();
    return matches;
}

CK_REGISTER_TYPE(MatchService, "Game.Match3.MatchService") {
    type.Base<Component>();
}

}  // namespace ck::match3
