// The match-3 model's hot paths on a 9 x 9 board: finding matches, seeding, and a whole
// turn (swap, match, remove, collapse, refill, cascades until the board settles).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/math/random.hpp"
#include "games/match3/bot/move_finder.hpp"
#include "games/match3/model/grid_factory.hpp"
#include "games/match3/model/grid_model.hpp"
#include "games/match3/services/collapse_service.hpp"
#include "games/match3/services/match_service.hpp"
#include "games/match3/services/swap_service.hpp"

namespace {

using namespace ck;
using namespace ck::match3;

// A seeded 9 x 9 board with four kinds; every item gets a live stand-in clone, as the
// presenter would give it, so refills fill only the cells that were emptied.
struct Board {
    Engine engine;
    std::vector<std::unique_ptr<ItemModel>> kinds;
    GridModel* grid = nullptr;
    GridFactory* factory = nullptr;
    Entity* clone = nullptr;

    explicit Board(std::uint32_t seed) {
        Log::SetConsoleEnabled(false);
        Entity* e = engine.ActiveScene().CreateEntity("Board");
        clone = engine.ActiveScene().CreateEntity("Clone");
        grid = e->AddComponent<GridModel>();
        grid->size = {9, 9};
        factory = e->AddComponent<GridFactory>();
        factory->gridModel = grid;
        for (ItemType t : {ItemType::RED, ItemType::GREEN, ItemType::BLUE, ItemType::YELLOW}) {
            auto kind = std::make_unique<ItemModel>();
            kind->itemType = t;
            factory->availableItems.emplace_back(kind.get());
            kinds.push_back(std::move(kind));
        }
        Random::InitState(seed);
        factory->Seed();
        GiveClones();
    }
    void GiveClones() {
        for (const ItemPtr& item : grid->Cells()) {
            if (!item->instance)
                item->instance = clone;
        }
    }
};

void BM_FindMatches_9x9_NoMatch(benchmark::State& state) {
    Board b(1);
    for (auto _ : state) {
        ItemsCollection found = MatchService::FindMatches(*b.grid);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindMatches_9x9_NoMatch);

void BM_FindMatches_9x9_WithLines(benchmark::State& state) {
    Board b(2);
    // Two crossing lines of five: an L-shaped result of nine items.
    for (int i = 0; i < 5; ++i) {
        b.grid->GetItem(i, 4)->itemType = ItemType::RED;
        b.grid->GetItem(4, i)->itemType = ItemType::RED;
    }
    for (auto _ : state) {
        ItemsCollection found = MatchService::FindMatches(*b.grid);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindMatches_9x9_WithLines);

void BM_Seed_9x9(benchmark::State& state) {
    Board b(3);
    for (auto _ : state)
        b.factory->Seed();
}
BENCHMARK(BM_Seed_9x9);

// One player move and everything the model does until no match stands. The move is found
// outside the timing (the bot's search is not model work).
void BM_Turn_9x9(benchmark::State& state) {
    Board b(4);
    int waves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto move = MoveFinder::FindAnyMove(*b.grid);
        if (!move) {
            b.factory->Seed();
            b.GiveClones();
            move = MoveFinder::FindAnyMove(*b.grid);
        }
        const ItemPtr source = b.grid->GetItem(move->from);
        const Vector3 drag(-move->direction.x, -move->direction.y, 0);
        state.ResumeTiming();

        SwapService::Swap(*b.grid, source.get(), drag, 0.8f);
        for (ItemsCollection m = MatchService::FindMatches(*b.grid); !m.empty();
             m = MatchService::FindMatches(*b.grid)) {
            b.grid->RemoveItems(m);
            CollapseService::Collapse(*b.grid);
            b.factory->Refill();
            b.GiveClones();
            ++waves;
        }
    }
    state.counters["waves/turn"] =
        benchmark::Counter(static_cast<double>(waves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Turn_9x9);

}  // namespace

BENCHMARK_MAIN();
