/*
 * Checks the board each frame, adds up the time it has stayed settled and, once that reaches
 * thinkTime, plays a move from MoveFinder. The move consists of placing the gem and invoking its
 * controller's onEndDrag; the grid itself is not written here, so the exchange is left to the
 * listeners.
 */
#include "games/match3/bot/match3_bot.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/gpu/gpu_renderer.hpp"
#include "games/match3/bot/move_finder.hpp"
#include "games/match3/presentation/item_controller.hpp"
#include "games/match3/services/match_service.hpp"

namespace ck::match3 {
namespace {

constexpr float kRestDistance = 0.05f;

}  // namespace

bool Match3Bot::BoardSettled() const {
    const GridModel& grid = *gridModel;
    // Without this test an empty grid would skip the loop and count as settled.
    if (grid.Width() == 0)
        return false;
    for (const ItemPtr& item : grid.Cells()) {
        // An empty cell and an item whose clone is gone both give null here, and either keeps the
        // bot waiting.
        Entity* clone = item ? item->instance.TryGet() : nullptr;
        if (!clone)
            return false;
        const ItemController* c = clone->GetComponent<ItemController>();
        if (!c || !c->isEnabled || c->IsDragging() ||
            glm::length(c->GetDragDirection()) > kRestDistance)
            return false;
    }
    return !MatchService::HasMatches(grid);
}

void Match3Bot::Update() {
    if (!playInWindow && gpu::GpuRenderer::InWindow())
        return;
    // One unsettled frame restarts the count: with thinkTime 0.6, 0.5 s of rest followed by a
    // moving gem counts for nothing.
    if (!BoardSettled()) {
        _settledFor = 0.0f;
        return;
    }
    _settledFor += Time::DeltaTime();
    if (_settledFor >= thinkTime) {
        _settledFor = 0.0f;
        MakeMove();
    }
}

void Match3Bot::MakeMove() {
    GridModel& grid = *gridModel;
    const auto move = pickBest ? MoveFinder::FindBestMove(grid) : MoveFinder::FindAnyMove(grid);
    if (!move) {
        // Warns once per stuck spell; the flag is cleared when a move is found again.
        if (!_reportedStuck)
            Log::Warning("Match3Bot: the board offers no move", this);
        _reportedStuck = true;
        return;
    }
    _reportedStuck = false;
    const Vector2Int to = move->from + move->direction;
    // These dereferences have no checks of their own: they rely on BoardSettled having found,
    // earlier in the same Update, a live clone with a controller in every cell.
    Entity& source = *grid.GetItem(move->from)->instance;
    Entity& target = *grid.GetItem(to)->instance;
    ItemController& controller = *source.GetComponent<ItemController>();
    // The finger carries the gem onto its neighbour's cell and lets go there.
    source.GetTransform().SetPosition(target.GetComponent<ItemController>()->GetInitialPosition());
    ++_moves;
    Log::Info(fmt::format("Match3Bot: move {} ({}, {}) -> ({}, {}), {} matched", _moves,
                          move->from.x, move->from.y, to.x, to.y, move->matched),
              this);
    controller.onEndDrag.Invoke(controller.GetDragDirection());
}

CK_REGISTER_TYPE(Match3Bot, "Casualkit.Match3.Bot") {
    type.Base<Component>()
        .Field("gridModel", &Match3Bot::gridModel)
        .Field("thinkTime", &Match3Bot::thinkTime)
        .Field("pickBest", &Match3Bot::pickBest)
        .Field("playInWindow", &Match3Bot::playInWindow);
}

}  // namespace ck::match3
