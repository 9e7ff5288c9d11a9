#pragma once
// Closing up the columns: items move toward row size.y - 1 keeping their order, and the empty
// cells gather at row 0.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "games/match3/model/grid_model.hpp"

namespace ck::match3 {

class CollapseService : public Component {
  public:
    // Every column from 0 closed up and written back, then every positionInGrid updated.
    static void Collapse(GridModel& gridModel);
    // The column's size.y cells, row 0 first.
    static std::vector<ItemPtr> GetColumn(const GridModel& gridModel, int columnNumber);
    // Packs the items at the high-index end, keeping their order: [A, -, B, -] -> [-, -, A, B].
    static std::vector<ItemPtr>& CollapseColumn(std::vector<ItemPtr>& column);

    // Collapse as scene data can wire it (with the grid as the constant).
    static void WiredCollapse(const Ref<GridModel>& gridModel) { Collapse(*gridModel); }
};

}  // namespace ck::match3
