#pragma once
// Plays the board: once it has settled (full, no match standing, every gem at rest), waits
// thinkTime, then drags the gem of the best move (the most items matched, or the first move
// found) onto its neighbour through the gem's own controller, so the scene's wiring runs as
// for a finger. It stays idle in a window, where a person plays, unless playInWindow.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "games/match3/model/grid_model.hpp"

namespace ck::match3 {

class Match3Bot : public Component {
  public:
    Ref<GridModel> gridModel;
    float thinkTime = 0.6f;
    bool pickBest = true;
    bool playInWindow = false;

    void Update() override;
    int MovesMade() const { return _moves; }
    // Whether the board is full, match-free and every gem rests in its cell.
    bool BoardSettled() const;

  private:
    void MakeMove();
    float _settledFor = 0.0f;
    int _moves = 0;
    bool _reportedStuck = false;
};

}  // namespace ck::match3
