// Match finding, trial swaps and the swap rule on small drawn boards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "games/match3/services/match_service.hpp"
#include "games/match3/services/swap_service.hpp"
#include "tests/games/match3/match3_fixture.hpp"

namespace ck::match3::test {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// Checks the rules of a move, from finding lines to carrying out a swap. FindMatches lists lines
// of three or more, rows first and then columns. IsMatchesAfterSwap tries a swap and puts
// everything back, and SwapService::Swap turns a drag vector into a neighbouring cell and swaps
// for good when that trial finds a match. Most tests compare the cells before and after, because a
// refused or tried move must leave both cells and positions as they were.
struct MatchCase {
    const char* name;
    // Drawn with row 0 on top, although row 0 is the lowest row in the world.
    std::vector<std::string> board;
    Cells expected;  // in the order FindMatches lists them
};

class FindMatchesTest : public Match3Test, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(FindMatchesTest, ListsTheMatchedItemsInRowPassOrder) {
    const MatchCase& c = GetParam();
    GridModel& g = Board(c.board);
    const ItemsCollection found = MatchService::FindMatches(g);
    // Board gives every item its cell as position, so the items found can be turned back into
    // coordinates.
    Cells cells;
    for (const ItemPtr& item : found)
        cells.emplace_back(item->positionInGrid.x, item->positionInGrid.y);
    // The vectors compare entry by entry, so a change in the listing order fails here even when
    // the same items are found.
    EXPECT_EQ(cells, c.expected);
    // The yes-or-no question has to agree with the full search on every board.
    EXPECT_EQ(MatchService::HasMatches(g), !c.expected.empty());
}

// In the L shape the row pass lists (0, 0), (1, 0), (2, 0). The column pass then meets (0, 0)
// again, skips it and adds (0, 1) and (0, 2), which makes five items and not six. "RR.RR" holds
// four reds, but the hole splits them into two pairs, each too short.
INSTANTIATE_TEST_SUITE_P(
    Boards, FindMatchesTest,
    ::testing::Values(
        MatchCase{"TwoEqualAreNoMatch", {"RRG", "GBB", "BGR"}, {}},
        MatchCase{"ThreeInARow", {"RRRG", "GBGB"}, {{0, 0}, {1, 0}, {2, 0}}},
        MatchCase{
            "FourEndingAtTheLastColumn", {"GRRRR", "BGBGB"}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        MatchCase{"FiveInARow", {"BBBBB"}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        MatchCase{"ColumnEndingAtTheLastRow", {"RG", "BG", "BR", "BG"}, {{0, 1}, {0, 2}, {0, 3}}},
        MatchCase{"AnEmptyCellBreaksTheLine", {"RR.RR", "GBGBG"}, {}},
        MatchCase{"AnEmptyCellBreaksTheColumn", {"Y", "Y", ".", "Y", "Y"}, {}},
        MatchCase{"LShapeListsFiveDistinctItems",
                  {"RRRG", "RGBY", "RBYG"},
                  {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}},
        MatchCase{"RowsBeforeColumns",
                  {"GBYR", "GYYY", "GBRB"},
                  {{1, 1}, {2, 1}, {3, 1}, {0, 0}, {0, 1}, {0, 2}}},
        MatchCase{
            "TwoLinesInOneRow", {"RRRGBBB"}, {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}}},
        MatchCase{"EmptyBoard", {"...", "..."}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Match3Test, CellsOutsideTheGridAreNone) {
    GridModel& g = Board({"RGB", "GBR"});
    EXPECT_EQ(g.GetItem(-1, 0), nullptr);
    EXPECT_EQ(g.GetItem(3, 0), nullptr);
    EXPECT_EQ(g.GetItem(0, 2), nullptr);
    EXPECT_EQ(g.GetItem(0, -1), nullptr);
    // The last valid corner of a 3 x 2 grid; the calls above each step just past one edge.
    ASSERT_NE(g.GetItem(2, 1), nullptr);
    EXPECT_EQ(g.GetItem(2, 1)->itemType, ItemType::RED);
    EXPECT_FALSE(g.IsPositionInGrid(3, 0));
    EXPECT_TRUE(g.IsPositionInGrid(2, 1));
}

TEST_F(Match3Test, ATrialSwapLeavesCellsAndPositionsAsTheyWere) {
    // Exchanging the last two items of row 0 gives RRRG, a match.
    GridModel& g = Board({"RRGR", "GBYB"});
    const std::vector<ItemPtr> before = g.Cells();
    int changes = 0, swaps = 0;
    g.onChangeItem.AddListener([&] { ++changes; });
    g.onSwapItems.AddListener([&] { ++swaps; });

    EXPECT_TRUE(MatchService::IsMatchesAfterSwap(g, {2, 0}, {3, 0}));
    EXPECT_EQ(g.Cells(), before);
    EXPECT_TRUE(PositionsInStep());
    // Trying and undoing raise two change events in total, so a listener can hear onChangeItem
    // although the board ends as it began.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(swaps, 0);

    // Red and green change places in column 0 and no line of three appears. The undo has to happen
    // on this path as well.
    EXPECT_FALSE(MatchService::IsMatchesAfterSwap(g, {0, 0}, {0, 1}));
    EXPECT_EQ(g.Cells(), before);
    EXPECT_TRUE(PositionsInStep());

    // Outside the grid: refused before any write.
    EXPECT_FALSE(MatchService::IsMatchesAfterSwap(g, {3, 0}, {4, 0}));
    // Two trials with two events each; the refused third adds none.
    EXPECT_EQ(changes, 4);
}

struct DirectionCase {
    const char* name;
    Vector3 direction;  // from the item back to its resting place
    // Shortest drag that still counts as a move, in the units of the direction vector.
    float threshold;
    Vector2Int expected;
};

// The conversion works on plain vectors, so no board or engine fixture is needed.
class GridDirectionTest : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(GridDirectionTest, PointsTheWayThePlayerDragged) {
    const DirectionCase& c = GetParam();
    EXPECT_EQ(SwapService::WorldDirectionToGridDirection(c.direction, c.threshold), c.expected);
}

// The longer axis wins and its sign is turned round: (2, 0.3) gives (-1, 0). On a tie y wins. A
// length of exactly 0.8 counts and 0.79 does not. Depth is ignored, so (0, 0, -3) is no move in
// spite of its length, and a zero vector stays zero even with a threshold of 0.
INSTANTIATE_TEST_SUITE_P(
    Drags, GridDirectionTest,
    ::testing::Values(DirectionCase{"Right", {-1, 0, 0}, 0.8f, {1, 0}},
                      DirectionCase{"Left", {2, 0.3f, 0}, 0.8f, {-1, 0}},
                      DirectionCase{"Up", {0.2f, -1.5f, 0}, 0.8f, {0, 1}},
                      DirectionCase{"Down", {0, 1, 0}, 0.8f, {0, -1}},
                      DirectionCase{"ShorterThanTheThreshold", {-0.79f, 0, 0}, 0.8f, {0, 0}},
                      DirectionCase{"ExactlyTheThreshold", {-0.8f, 0, 0}, 0.8f, {1, 0}},
                      DirectionCase{"FortyFiveDegreesMovesAlongY", {-1, -1, 0}, 0.8f, {0, 1}},
                      DirectionCase{"FortyFiveDegreesDownLeft", {1, 1, 0}, 0.8f, {0, -1}},
                      DirectionCase{"ZeroLengthWithoutThreshold", {0, 0, 0}, 0.0f, {0, 0}},
                      DirectionCase{"DepthOnly", {0, 0, -3}, 0.8f, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Match3Test, AMoveThatMakesAMatchSwapsAndAnnouncesInOrder) {
    GridModel& g = Board({"RRGR", "GBYB"});
    const ItemPtr source = g.GetItem(3, 0);
    const ItemPtr target = g.GetItem(2, 0);
    // Both listeners write into one list, so the order between the two events is checked as well
    // as their number.
    std::vector<std::string> events;
    g.onChangeItem.AddListener([&] { events.push_back("change"); });
    g.onSwapItems.AddListener([&] {
        // Positions are brought up to date after the announcement.
        events.push_back(source->positionInGrid == Vector2Int(3, 0) ? "swap(old positions)"
                                                                    : "swap(new positions)");
    });

    // Dragged left: the vector points back to the right.
    const ItemPtr other = SwapService::Swap(g, source.get(), {1, 0, 0}, 0.8f);
    // The result is the item that changed places with the source; null would mean a refusal.
    EXPECT_EQ(other, target);
    // Two writes of the trial, two of the move, then the announcement.
    EXPECT_THAT(events, ::testing::ElementsAre("change", "change", "change", "change",
                                               "swap(old positions)"));
    EXPECT_EQ(g.GetItem(2, 0), source);
    EXPECT_EQ(g.GetItem(3, 0), target);
    EXPECT_TRUE(PositionsInStep());
}

// A drag that must be refused, with the cell it starts from.
struct RefusedCase {
    const char* name;
    std::vector<std::string> board;
    Vector2Int source;
    Vector3 direction;
};

class RefusedMoveTest : public Match3Test, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedMoveTest, ChangesNoCellAndNoPosition) {
    const RefusedCase& c = GetParam();
    GridModel& g = Board(c.board);
    const std::vector<ItemPtr> before = g.Cells();
    int swaps = 0;
    g.onSwapItems.AddListener([&] { ++swaps; });
    const ItemPtr source = g.GetItem(c.source);
    // Null tells the caller that the move was refused.
    EXPECT_EQ(SwapService::Swap(g, source.get(), c.direction, 0.8f), nullptr);
    EXPECT_EQ(g.Cells(), before);
    EXPECT_TRUE(PositionsInStep());
    EXPECT_EQ(source->positionInGrid, c.source);
    // The trial may raise change events, but a refused move must not be announced as a swap.
    EXPECT_EQ(swaps, 0);
}

// The vectors point back, so (0, 1, 0) from row 0 aims at row -1. In "RR.R" the move would line up
// three reds, yet an empty target refuses it. A drag of 0.5 gives the direction (0, 0), so the
// item's target is its own cell, and with no match on the board that is refused too.
INSTANTIATE_TEST_SUITE_P(
    Moves, RefusedMoveTest,
    ::testing::Values(
        RefusedCase{"NoMatchWouldFollow", {"RGB", "GBR"}, {0, 0}, {-1, 0, 0}},
        RefusedCase{"OffTheRightEdge", {"RRGR", "GBYB"}, {3, 0}, {-1, 0, 0}},
        RefusedCase{"OffTheBottomEdge", {"RRGR", "GBYB"}, {3, 0}, {0, 1, 0}},
        RefusedCase{"IntoAnEmptyCell", {"RR.R", "GBYB"}, {3, 0}, {1, 0, 0}},
        RefusedCase{"ShortDragWithoutAStandingMatch", {"RRGR", "GBYB"}, {3, 0}, {0.5f, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Match3Test, AShortDragOnABoardWithAMatchSwapsTheItemWithItself) {
    // Three reds already stand in row 0. The short drag aims the item at its own cell, the trial
    // sees the standing match, and the swap goes through without moving anything.
    GridModel& g = Board({"RRRG", "GBYB"});
    const ItemPtr source = g.GetItem(3, 1);
    int swaps = 0;
    g.onSwapItems.AddListener([&] { ++swaps; });
    EXPECT_EQ(SwapService::Swap(g, source.get(), {0.3f, 0, 0}, 0.8f), source);
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(g.GetItem(3, 1), source);
}

TEST_F(Match3Test, ARefusedMoveLetsTheNextDragStartFromTheTrueCell) {
    GridModel& g = Board({"RRGR", "GBYB"});
    const ItemPtr source = g.GetItem(3, 0);
    // The trial swap moves the item to (3, 1) and back. If its position were not restored, the
    // next drag would start from the wrong cell.
    ASSERT_EQ(SwapService::Swap(g, source.get(), {0, -1, 0}, 0.8f), nullptr);  // up: no match
    EXPECT_NE(SwapService::Swap(g, source.get(), {1, 0, 0}, 0.8f), nullptr);   // left: match
    EXPECT_EQ(g.GetItem(2, 0), source);
}

}  // namespace
}  // namespace ck::match3::test
