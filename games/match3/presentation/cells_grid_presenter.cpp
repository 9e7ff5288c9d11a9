/*
 * Lays out one background clone per grid cell, centred on the component's own position, and keeps
 * them for lookup by column and row. CreateGrid stores the size it read from the model, so GetCell
 * answers for the grid as it was built. onCreateGrid fires once the clones are in place.
 */
#include "games/match3/presentation/cells_grid_presenter.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::match3 {

void CellsGridPresenter::CreateGrid() {
    const Vector2Int size = gridModel->size;
    const Vector3 p = GetTransform().Position();
    // The position is subtracted here and the offset again below, which adds it back: 5 columns of
    // width 1 at x = 10 give 2 - 10 = -8, so the columns stand at 8 to 12.
    const Vector3 offset(cellSize.x * static_cast<float>(size.x - 1) * 0.5f - p.x,
                         cellSize.y * static_cast<float>(size.y - 1) * 0.5f - p.y, p.z);
    _columns = std::max(size.x, 0);
    _rows = std::max(size.y, 0);
    grid.assign(static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows), {});
    const Entity& original = *cellPrefab;
    for (int y = 0; y < _rows; ++y) {
        for (int x = 0; x < _columns; ++x) {
            const Vector3 at(cellSize.x * static_cast<float>(x) - offset.x,
                             cellSize.y * static_cast<float>(y) - offset.y, offset.z);
            grid[static_cast<std::size_t>(y * _columns + x)] =
                Instantiate(original, at, Quaternion(1, 0, 0, 0), &GetTransform());
        }
    }
    onCreateGrid.Invoke();
}

Entity* CellsGridPresenter::GetCell(int x, int y) const {
    // Without this test, x = 3 in a grid of 3 columns would give index 3, which is cell (0, 1).
    if (x < 0 || y < 0 || x >= _columns || y >= _rows)
        return nullptr;
    return grid[static_cast<std::size_t>(y * _columns + x)].TryGet();
}

CK_REGISTER_TYPE(CellsGridPresenter, "Match3.CellsGridPresenter") {
    type.Base<Component>()
        .Field("gridModel", &CellsGridPresenter::gridModel)
        .Field("cellPrefab", &CellsGridPresenter::cellPrefab)
        .Field("cellSize", &CellsGridPresenter::cellSize)
        .Field("onCreateGrid", &CellsGridPresenter::onCreateGrid)
        .Operation("CreateGrid", &CellsGridPresenter::CreateGrid);
}

}  // namespace ck::match3
