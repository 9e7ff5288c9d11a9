#pragma once
// Clones a background entity for every cell, laid out as ItemsGridPresenter lays out items.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "framework/events/wired_event.hpp"
#include "games/match3/model/grid_model.hpp"

namespace ck::match3 {

class CellsGridPresenter : public Component {
  public:
    Ref<GridModel> gridModel;
    Ref<Entity> cellPrefab;
    Vector2 cellSize{1.0f, 1.0f};
    framework::WiredEvent<> onCreateGrid;

    // Row by row from row 0, each from column 0: a clone of cellPrefab in every cell.
    void CreateGrid();

    // The clone of cell (x, y), none outside the grid or before CreateGrid.
    Entity* GetCell(int x, int y) const;
    int Columns() const { return _columns; }
    int Rows() const { return _rows; }

  private:
    std::vector<Ref<Entity>> grid;  // [x, y] at y * columns + x
    int _columns = 0;
    int _rows = 0;
};

}  // namespace ck::match3
