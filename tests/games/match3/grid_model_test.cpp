// The grid's cell operations, collapsing columns and the items collection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/errors.hpp"
#include "games/match3/services/collapse_service.hpp"
#include "tests/games/match3/match3_fixture.hpp"

namespace ck::match3::test {
namespace {

using ::testing::ElementsAre;

// Pins down the grid's cell operations, then the collapsing built on them, then the collection
// that gathers items. Boards are drawn as pictures, changed, and compared as pictures again, while
// item pointers show that the same objects moved. Much of it concerns side effects: SetItem raises
// onChangeItem, whereas RemoveItem, SetColumn and Collapse stay silent. Positions are separate
// state: SwapItems and Collapse bring them up to date, RemoveItem and SetColumn leave them as they
// were.
TEST_F(Match3Test, InitMakesAnEmptyGridReplacingTheOldOne) {
    GridModel& g = Board({"RG", "BY"});
    g.size = {3, 1};
    g.Init();
    EXPECT_EQ(Picture(), std::vector<std::string>{"..."});
    // This cell held the blue item of the old 2 x 2 grid; with one row left it lies outside.
    EXPECT_EQ(g.GetItem(0, 1), nullptr);
}

TEST_F(Match3Test, ANegativeSizeGivesAnEmptyGridAndAnError) {
    MakeGrid(-2, 3);
    EXPECT_EQ(grid->Cells().size(), 0u);
    EXPECT_EQ(grid->GetItem(0, 0), nullptr);
    // Reading outside the grid gives null, but writing there throws, even when the value written
    // is null.
    EXPECT_THROW(grid->SetItem(0, 0, nullptr), IndexOutOfRangeError);
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ElementsAre("GridModel: size (-2, 3) is negative; the grid is empty"));
}

TEST_F(Match3Test, SetItemAnnouncesEveryWriteAndRefusesCellsOutside) {
    GridModel& g = MakeGrid(2, 2);
    int changes = 0;
    g.onChangeItem.AddListener([&] { ++changes; });
    g.SetItem(1, 1, std::make_shared<ItemModel>());
    // Clearing a cell counts as a write too, and both overloads announce.
    g.SetItem({1, 1}, nullptr);
    EXPECT_EQ(changes, 2);
    // Column 2 is the first one past a width of 2.
    EXPECT_THROW(g.SetItem(2, 0, nullptr), IndexOutOfRangeError);
    EXPECT_THROW(g.SetItem(0, -1, nullptr), IndexOutOfRangeError);
}

TEST_F(Match3Test, SwapItemsOutsideTheGridChangesNothing) {
    GridModel& g = Board({"RG"});
    // A copy of the shared pointers, so the comparison below is by identity: an equal-looking item
    // in a cell would still differ.
    const auto before = g.Cells();
    int changes = 0;
    g.onChangeItem.AddListener([&] { ++changes; });
    // Either cell may be the one outside, so both orders are tried, and both are refused before
    // the first write.
    EXPECT_FALSE(g.SwapItems({1, 0}, {2, 0}, true));
    EXPECT_FALSE(g.SwapItems({-1, 0}, {0, 0}, true));
    EXPECT_EQ(g.Cells(), before);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(g.SwapItems({0, 0}, {1, 0}, false));
    EXPECT_EQ(Picture(), std::vector<std::string>{"GR"});
    EXPECT_TRUE(PositionsInStep());
}

TEST_F(Match3Test, RemoveItemEmptiesItsCellAndLeavesTheItemAlone) {
    GridModel& g = Board({"RG", "BY"});
    // This copy keeps the item alive once its cell lets go of it.
    const ItemPtr blue = g.GetItem(0, 1);
    int changes = 0;
    g.onChangeItem.AddListener([&] { ++changes; });
    EXPECT_EQ(g.RemoveItem(blue), blue);
    EXPECT_EQ(Picture(), (std::vector<std::string>{"RG", ".Y"}));
    // The item keeps its last cell as its position, so a position alone does not prove that the
    // item is still on the board.
    EXPECT_EQ(blue->positionInGrid, Vector2Int(0, 1));
    EXPECT_EQ(changes, 0);

    // A stranger, or the same item again: nothing to do.
    const auto before = g.Cells();
    EXPECT_EQ(g.RemoveItem(std::make_shared<ItemModel>()), nullptr);
    EXPECT_EQ(g.RemoveItem(blue), nullptr);
    EXPECT_EQ(g.Cells(), before);
}

TEST_F(Match3Test, ItemHasInstanceNeedsALiveClone) {
    GridModel& g = Board({"R.", "GB"});
    Entity* clone = Make("Clone");
    g.GetItem(0, 1)->instance = clone;
    g.GetItem(1, 1)->instance = Make("Gone");
    // The reference stays set while its entity is gone, which differs from a reference that was
    // never set; both count as having no clone.
    DestroyImmediate(&*g.GetItem(1, 1)->instance);
    EXPECT_TRUE(g.ItemHasInstance({0, 1}));
    EXPECT_FALSE(g.ItemHasInstance({1, 1}));
    EXPECT_FALSE(g.ItemHasInstance({0, 0}));  // no clone yet
    EXPECT_FALSE(g.ItemHasInstance({1, 0}));  // empty
    EXPECT_FALSE(g.ItemHasInstance({5, 5}));  // outside
}

TEST_F(Match3Test, DebugModelLogsEveryCellRowByRow) {
    GridModel& g = Board({"RG", "BY"});
    g.DebugModel();
    EXPECT_THAT(log.Messages(LogLevel::Info),
                ElementsAre("[0, 0] = RED", "[1, 0] = GREEN", "[0, 1] = BLUE", "[1, 1] = YELLOW"));
    g.RemoveItem(g.GetItem(1, 0));
    // An empty cell has no type to print, so logging a board with holes throws.
    EXPECT_THROW(g.DebugModel(), MissingReferenceError);
}

// One column before and after collapsing, as letters with '.' for a hole.
struct ColumnCase {
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores
    // and wants no duplicates.
    const char* name;
    std::string column;  // row 0 first
    std::string expected;
};

class CollapseColumnTest : public Match3Test, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(CollapseColumnTest, PacksItemsTowardTheLastRowKeepingTheirOrder) {
    std::vector<ItemPtr> column;
    // Letters cannot tell two items of one type apart, so the order is also recorded by address.
    std::vector<const ItemModel*> order;
    for (char c : GetParam().column) {
        ItemPtr item;
        if (c != '.') {
            item = std::make_shared<ItemModel>();
            item->itemType = TypeOf(c);
            order.push_back(item.get());
        }
        column.push_back(item);
    }
    // Works in place: the vector keeps its length and the holes gather at the front.
    CollapseService::CollapseColumn(column);
    std::string shown;
    std::vector<const ItemModel*> after;
    for (const ItemPtr& item : column) {
        shown += item ? LetterOf(item->itemType) : '.';
        if (item)
            after.push_back(item.get());
    }
    EXPECT_EQ(shown, GetParam().expected);
    EXPECT_EQ(after, order);
}

// In "R.B." the items sit at rows 0 and 2. They are packed to rows 2 and 3 with R still before B,
// which gives "..RB".
INSTANTIATE_TEST_SUITE_P(Columns, CollapseColumnTest,
                         ::testing::Values(ColumnCase{"Example", "R.B.", "..RB"},
                                           ColumnCase{"LoneItemAtRowZero", "G...", "...G"},
                                           ColumnCase{"Full", "RGBY", "RGBY"},
                                           ColumnCase{"Empty", "....", "...."},
                                           ColumnCase{"HolesBetween", ".R..G.B", "....RGB"},
                                           ColumnCase{"AlreadyPacked", "..YR", "..YR"},
                                           ColumnCase{"Single", "R", "R"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Match3Test, CollapseClosesEveryColumnAndUpdatesPositions) {
    // Column 0 reads R, hole, Y and becomes hole, R, Y; the single items in columns 1 and 2 fall
    // two rows.
    GridModel& g = Board({"RGB", "...", "Y.."});
    const ItemPtr lone = g.GetItem(1, 0);
    int changes = 0;
    g.onChangeItem.AddListener([&] { ++changes; });
    CollapseService::Collapse(g);
    EXPECT_EQ(Picture(), (std::vector<std::string>{"...", "R..", "YGB"}));
    EXPECT_EQ(lone->positionInGrid, Vector2Int(1, 2));
    EXPECT_TRUE(PositionsInStep());
    EXPECT_EQ(changes, 0);
}

TEST_F(Match3Test, SetColumnWritesWithoutEventsOrPositions) {
    GridModel& g = MakeGrid(2, 2);
    auto a = std::make_shared<ItemModel>();
    // A position outside the grid, so any update by SetColumn would show.
    a->positionInGrid = {7, 7};
    int changes = 0;
    g.onChangeItem.AddListener([&] { ++changes; });
    g.SetColumn(1, {nullptr, a, nullptr});  // longer than the grid: the first size.y entries
    EXPECT_EQ(g.GetItem(1, 1), a);
    EXPECT_EQ(a->positionInGrid, Vector2Int(7, 7));
    EXPECT_EQ(changes, 0);
    EXPECT_THROW(g.SetColumn(2, {nullptr, nullptr}), IndexOutOfRangeError);
    // A longer column is cut, but one with fewer than size.y entries is refused.
    EXPECT_THROW(g.SetColumn(0, {nullptr}), IndexOutOfRangeError);
}

TEST(ItemsCollectionTest, AddUniqueAppendsEachItemOnce) {
    auto a = std::make_shared<ItemModel>();
    auto b = std::make_shared<ItemModel>();
    auto twin = std::make_shared<ItemModel>();  // equal fields, another item
    ItemsCollection c;
    EXPECT_TRUE(c.AddUnique(a));
    EXPECT_FALSE(c.AddUnique(a));
    EXPECT_TRUE(c.AddUnique(twin));
    // Only b is new here: a is already in, and the second b repeats the first. It lands after the
    // items added earlier.
    EXPECT_TRUE(c.AddUnique(ItemsCollection{b, a, b}));
    EXPECT_THAT(c, ElementsAre(a, twin, b));
    EXPECT_TRUE(c.AddUnique(ItemsCollection{a}));  // nothing new, still true
    EXPECT_EQ(c.size(), 3u);
}

}  // namespace
}  // namespace ck::match3::test
