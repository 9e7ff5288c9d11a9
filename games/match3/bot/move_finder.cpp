/*
 * Tries exchanges of neighbouring cells and scores each by counting the matched cells of the whole
 * board. ForEachMove copies the item types into a flat row-major array, swaps two entries, counts,
 * swaps them back and hands a scoring exchange to a visitor, whose return value says whether to go
 * on. The public searches differ only in that visitor.
 */
#include "games/match3/bot/move_finder.hpp"

#include <cstdint>
#include <vector>

#include "games/match3/services/match_service.hpp"

namespace ck::match3 {
namespace {

// Counts the cells on lines of MatchesThreshold or more equal types (0 = empty).
int CountMatched(const std::vector<std::uint16_t>& types, int w, int h,
                 std::vector<std::uint8_t>& marks) {
    marks.assign(types.size(), 0);
    int count = 0;
    // Walks one row or column: `length` cells from index `first`, `stride` apart. In a grid 5
    // wide, column 2 starts at 2 and goes on to 7 and 12.
    auto scan = [&](int first, int length, int stride) {
        int start = 0;
        // Runs one step past the end, where cur becomes 0 and closes a run that touches the edge.
        // For types 1 1 2 2 2 the last run is counted at i = 5, as 5 - 2 = 3.
        for (int i = 1; i <= length; ++i) {
            const std::uint16_t prev = types[static_cast<std::size_t>(first + (i - 1) * stride)];
            const std::uint16_t cur =
                i < length ? types[static_cast<std::size_t>(first + i * stride)] : 0;
            if (prev != 0 && prev == cur)
                continue;
            if (prev != 0 && i - start >= MatchService::MatchesThreshold) {
                for (int k = start; k < i; ++k) {
                    std::uint8_t& m = marks[static_cast<std::size_t>(first + k * stride)];
                    // A cell already marked by the row pass adds nothing in the column pass, so a
                    // row of three crossing a column of three counts 5, not 6.
                    count += m == 0;
                    m = 1;
                }
            }
            start = i;
        }
    };
    for (int y = 0; y < h; ++y)
        scan(y * w, w, 1);
    for (int x = 0; x < w; ++x)
        scan(x, h, w);
    return count;
}

}  // namespace

template <class Visit>
void MoveFinder::ForEachMove(const GridModel& grid, Visit&& visit) {
    const int w = grid.Width();
    const int h = grid.Height();
    std::vector<std::uint16_t> types(grid.Cells().size(), 0);
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (const ItemModel* item = grid.Cells()[i].get())
            types[i] = static_cast<std::uint16_t>(item->itemType);
    }
    std::vector<std::uint8_t> marks;
    // Two directions are enough: each pair is tried once, from its cell with the lower index.
    const Vector2Int steps[] = {{1, 0}, {0, 1}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (const Vector2Int& d : steps) {
                const int tx = x + d.x, ty = y + d.y;
                // Without this, a step right from the last column would land on the first cell of
                // the next row.
                if (tx >= w || ty >= h)
                    continue;
                const std::size_t a = static_cast<std::size_t>(y * w + x);
                const std::size_t b = static_cast<std::size_t>(ty * w + tx);
                if (types[a] == 0 || types[b] == 0 || types[a] == types[b])
                    continue;  // no exchange into holes, and equal neighbours change nothing
                std::swap(types[a], types[b]);
                // Counts the whole board, so a match already standing would raise every score; the
                // bot asks only on a match-free board.
                const int matched = CountMatched(types, w, h, marks);
                // Undone before the visitor runs, so every trial starts from the grid's real
                // arrangement.
                std::swap(types[a], types[b]);
                if (matched > 0 && !visit(Move{{x, y}, d, matched}))
                    return;
            }
        }
    }
}

std::optional<Move> MoveFinder::FindBestMove(const GridModel& grid) {
    std::optional<Move> best;
    ForEachMove(grid, [&](const Move& m) {
        // The strict comparison keeps the earlier of equals: scores 3, 4, 4 select the second
        // move.
        if (!best || m.matched > best->matched)
            best = m;
        return true;
    });
    return best;
}

std::optional<Move> MoveFinder::FindAnyMove(const GridModel& grid) {
    std::optional<Move> first;
    ForEachMove(grid, [&](const Move& m) {
        first = m;
        return false;
    });
    return first;
}

int MoveFinder::CountMoves(const GridModel& grid) {
    int n = 0;
    ForEachMove(grid, [&](const Move&) {
        ++n;
        return true;
    });
    return n;
}

}  // namespace ck::match3
