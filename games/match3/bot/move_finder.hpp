#pragma once
// Looks for the player's moves on a board: every exchange of two neighbours that makes a
// match, scored by how many items it matches. Works on a copy of the item types, so the
// grid's events stay quiet while it thinks.
#include <optional>

#include "engine/math/types.hpp"
#include "games/match3/model/grid_model.hpp"

namespace ck::match3 {

struct Move {
    Vector2Int from{0, 0};
    // One step along x or y: where the item at `from` goes.
    Vector2Int direction{0, 0};
    // Items the exchange matches at once (cascades not counted).
    int matched = 0;
};

class MoveFinder {
  public:
    // The move matching the most items (the first in scan order among equals: rows from 0,
    // columns from 0, right before up), or none when no exchange makes a match.
    static std::optional<Move> FindBestMove(const GridModel& grid);
    // The first move found in the same order, or none.
    static std::optional<Move> FindAnyMove(const GridModel& grid);
    // How many moves the board offers.
    static int CountMoves(const GridModel& grid);

  private:
    template <class Visit>
    static void ForEachMove(const GridModel& grid, Visit&& visit);
};

}  // namespace ck::match3
