#pragma once
// Clones one entity per item and places it around the presenter's position: the grid is
// centred on it, column 0 on the left and row 0 at the bottom with positive cell sizes (a
// negative cellSize.y puts row 0 on top, so columns close up downward).
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "framework/events/wired_event.hpp"
#include "games/match3/model/grid_model.hpp"

namespace ck::match3 {

class ItemsGridPresenter : public Component {
  public:
    Ref<GridModel> gridModel;
    Vector2 cellSize{1.0f, 1.0f};
    // Subtracted from a refilled item's cell, where its clone starts.
    Vector3 refillOffset{0.0f, 10.0f, 0.0f};
    framework::WiredEvent<> onDraw;
    framework::WiredEvent<> onRefill;

    // A clone for every cell, column by column from column 0, each from row 0.
    void Draw();
    // A clone, starting refillOffset away, for every item without a live one.
    void Refill();
    // Every placed item's clone glides to its cell from now on.
    void UpdateItemsInitialPosition();

    Vector3 CalculateWorldOffset() const;
    Vector3 GridToWorldPosition(Vector2Int positionInGrid, Vector3 worldOffset) const;

  private:
    void CloneItem(ItemModel& item, Vector3 position);
    static ItemModel* RequireItem(const GridModel& grid, int x, int y);
};

}  // namespace ck::match3
