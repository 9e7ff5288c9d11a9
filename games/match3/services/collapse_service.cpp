/*
 * Closes the gaps that removed items leave in the grid. Each column is copied out, packed in the
 * copy and written back whole, so the grid is not read and changed at the same time. Only the
 * model changes; the clones stay where they are until they get new resting places.
 */
#include "games/match3/services/collapse_service.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::match3 {

std::vector<ItemPtr> CollapseService::GetColumn(const GridModel& gridModel, int columnNumber) {
    std::vector<ItemPtr> column(static_cast<std::size_t>(gridModel.Height()));
    for (int y = 0; y < gridModel.Height(); ++y)
        column[static_cast<std::size_t>(y)] = gridModel.GetItem(columnNumber, y);
    return column;
}

// Fills each gap from the high end with the nearest item at a lower index, which keeps the order.
// [A, -, B, -]: n = 3 takes B, giving [A, -, -, B]; n = 2 takes A, giving [-, -, A, B]; n = 1
// finds nothing.
std::vector<ItemPtr>& CollapseService::CollapseColumn(std::vector<ItemPtr>& column) {
    for (int n = static_cast<int>(column.size()) - 1; n >= 1; --n) {
        if (column[static_cast<std::size_t>(n)])
            continue;
        for (int k = n - 1; k >= 0; --k) {
            if (column[static_cast<std::size_t>(k)]) {
                column[static_cast<std::size_t>(n)] =
                    std::move(column[static_cast<std::size_t>(k)]);
                column[static_cast<std::size_t>(k)] = nullptr;
                break;
            }
        }
    }
    return column;
}

void CollapseService::Collapse(GridModel& gridModel) {
    for (int x = 0; x < gridModel.Width(); ++x) {
        std::vector<ItemPtr> column = GetColumn(gridModel, x);
        gridModel.SetColumn(x, CollapseColumn(column));
    }
    // Until this call the moved items still carry their old cells, and swaps and clone placement
    // go by positionInGrid.
    gridModel.UpdateItemsPositionInGrid();
}

CK_REGISTER_TYPE(CollapseService, "Game.Match3.CollapseService") {
    type.Base<Component>().StaticOperation("Collapse", &CollapseService::WiredCollapse);
}

}  // namespace ck::match3
