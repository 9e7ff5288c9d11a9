#pragma once
// Fills the grid with random items: seeding leaves no match, refilling fills the empty cells
// (and those whose clone is gone) and may make matches, which give cascades.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "framework/events/wired_event.hpp"
#include "games/match3/model/grid_model.hpp"
#include "games/match3/model/item_model.hpp"

namespace ck::match3 {

class GridFactory : public Component {
  public:
    Ref<GridModel> gridModel;
    // The kinds to draw from, each entry equally likely.
    std::vector<Ref<ItemModel>> availableItems;
    framework::WiredEvent<> onSeed;
    framework::WiredEvent<> onRefill;

    void Start() override { Seed(); }

    // Init, then every cell row by row from row 0 gets random items until no match stands.
    void Seed();
    // A new random item in every cell without a live clone, then onRefill.
    void Refill();
    void CreateRandomItemAtPosition(Vector2Int position);
    // IndexOutOfRangeError when availableItems is empty.
    ItemModel& GetRandomFromAvailable() const;

    // How often a cell is re-rolled while seeding before the factory gives up on it. Only
    // reached when fewer than three item types are available.
    static constexpr int kMaxSeedRolls = 64;

  private:
    ItemPtr NewItem(const ItemModel& kind, Vector2Int position) const;
    int DistinctTypes() const;
};

}  // namespace ck::match3
