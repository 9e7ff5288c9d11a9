#pragma once
// Finding lines of equal items. A match is an unbroken run, along a row or a column, of at
// least MatchesThreshold items of equal type; empty cells and the grid's edges break runs.
#include "engine/core/component.hpp"
#include "games/match3/model/grid_model.hpp"
#include "games/match3/model/items_collection.hpp"

namespace ck::match3 {

class MatchService : public Component {
  public:
    static constexpr int MatchesThreshold = 3;

    // Every matched item: row lines first (rows ascending, each line left to right), then
    // column lines' items not yet listed (columns ascending, each line from row 0). An item
    // in a row and a column line (L, T, cross) appears once, at its first place.
    static ItemsCollection FindMatches(const GridModel& gridModel);

    // Whether exchanging the two cells would make a match. The two trial writes fire
    // onChangeItem; afterwards cells and positions are exactly as before. False when a
    // position lies outside the grid.
    static bool IsMatchesAfterSwap(GridModel& gridModel, Vector2Int item1Position,
                                   Vector2Int item2Position);

    // FindMatches(gridModel) is not empty; stops at the first line.
    static bool HasMatches(const GridModel& gridModel);

    // Whether the item in (x, y) lies on a line of its row or column. On a board without
    // matches, a change of that one cell makes a match exactly when this is true.
    static bool HasMatchThrough(const GridModel& gridModel, int x, int y);
};

}  // namespace ck::match3
