// Seeding, refilling, and whole turns on the model over many seeds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/core/errors.hpp"
#include "engine/math/random.hpp"
#include "games/match3/bot/move_finder.hpp"
#include "games/match3/services/collapse_service.hpp"
#include "games/match3/services/match_service.hpp"
#include "games/match3/services/swap_service.hpp"
#include "tests/games/match3/match3_fixture.hpp"

namespace ck::match3::test {
namespace {

using ::testing::ElementsAre;

// Fills boards through GridFactory and reads the result back from the fixture's grid, from a
// single random item up to whole turns. The fixture puts grid and factory on one entity and spells
// the kinds as letters, so "RRG" lists red twice. Seeding fills the model without clones, while
// refilling judges a cell by whether its item has a live clone. Tests that refill therefore hand
// out clones first, or the refill would replace the items they mean to keep.
TEST_F(Match3Test, SeededBoardsAreFullAndMatchFree) {
    for (const char* types : {"RGB", "RGBY", "RRGGBBY"}) {
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            // The random state is set before the board is filled, so the kinds and the seed in a
            // failure message are enough to rebuild that board.
            Random::InitState(seed);
            GridFactory& f = MakeFactory(9, 9, types);
            f.Seed();
            ASSERT_FALSE(MatchService::HasMatches(*grid)) << types << " seed " << seed;
            ASSERT_TRUE(PositionsInStep());
            for (const ItemPtr& item : grid->Cells()) {
                ASSERT_NE(item, nullptr);
                // Seeding stops at the model: no item is linked to a clone yet.
                EXPECT_EQ(item->instance, nullptr);
                EXPECT_NE(std::string(types).find(LetterOf(item->itemType)), std::string::npos);
            }
        }
    }
}

TEST_F(Match3Test, SeedRunsOnTheFirstFrameAndAnnouncesAFullBoard) {
    GridFactory& f = MakeFactory(5, 4, "RGBY");
    bool full = false;
    f.onSeed.AddListener([&] {
        full = std::all_of(grid->Cells().begin(), grid->Cells().end(),
                           [](const ItemPtr& i) { return i != nullptr; });
    });
    grid->size = {4, 4};  // Seed starts with Init, so the board takes the size it has then
    Frames(1);
    EXPECT_TRUE(full);
    // 4 x 4 gives 16 cells; the 5 x 4 passed to MakeFactory would have given 20.
    EXPECT_EQ(grid->Cells().size(), 16u);
}

TEST_F(Match3Test, RunTimeItemsCopyTheirKind) {
    GridFactory& f = MakeFactory(1, 1, "B");
    Entity* gem = Make("Blue Gem");
    kinds[0]->itemPrefab = gem;
    f.CreateRandomItemAtPosition({0, 0});
    const ItemPtr& item = grid->GetItem(0, 0);
    ASSERT_NE(item, nullptr);
    // The cell holds an object of its own, so changing a placed item leaves the authored kind as
    // it was.
    EXPECT_NE(item.get(), kinds[0].get());
    EXPECT_EQ(item->itemType, ItemType::BLUE);
    EXPECT_EQ(item->itemPrefab, Ref<Entity>(gem));
    EXPECT_EQ(item->positionInGrid, Vector2Int(0, 0));
    EXPECT_EQ(item->instance, nullptr);
}

TEST_F(Match3Test, KindsListedTwiceComeTwiceAsOften) {
    GridFactory& f = MakeFactory(1, 1, "RRG");
    Random::InitState(3);
    int red = 0;
    for (int i = 0; i < 3000; ++i)
        red += f.GetRandomFromAvailable().itemType == ItemType::RED;
    // Red fills two of the three entries, so about 2000 of the 3000 draws should be red. The
    // margin of 0.04 is 120 draws, more than four standard deviations of about 26.
    EXPECT_NEAR(red / 3000.0, 2.0 / 3.0, 0.04);
}

TEST_F(Match3Test, NoKindsIsAnIndexError) {
    GridFactory& f = MakeFactory(2, 2, "");
    EXPECT_THROW(f.GetRandomFromAvailable(), IndexOutOfRangeError);
    EXPECT_THROW(f.Seed(), IndexOutOfRangeError);
}

TEST_F(Match3Test, FewerThanThreeTypesEndsSeedingWithAnError) {
    GridFactory& f = MakeFactory(6, 6, "RG");
    int seeded = 0;
    f.onSeed.AddListener([&] { ++seeded; });
    f.Seed();  // would never end if every cell were re-rolled until no match stands
    // Too few types are logged, not thrown, and the event still fires once, so whatever waits for
    // it goes on.
    EXPECT_EQ(seeded, 1);
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ElementsAre("GridFactory: availableItems needs at least three item types; the "
                            "board may hold matches"));
}

TEST_F(Match3Test, RefillFillsCellsWithoutALiveCloneThenAnnounces) {
    GridFactory& f = MakeFactory(3, 2, "RGB");
    f.Seed();
    Entity* alive = Make("Clone");
    for (const ItemPtr& item : grid->Cells())
        item->instance = alive;
    const ItemPtr kept = grid->GetItem(2, 1);
    // Holding the old item keeps its memory in use, so its replacement cannot get the same address
    // and the comparison below means something.
    const ItemPtr orphan = grid->GetItem(1, 1);
    orphan->instance = nullptr;  // its clone is gone
    // An empty cell is the second reason to refill, beside an item whose clone is gone.
    grid->RemoveItem(grid->GetItem(0, 0));
    bool fullAtEvent = false;
    f.onRefill.AddListener([&] {
        fullAtEvent = std::all_of(grid->Cells().begin(), grid->Cells().end(),
                                  [](const ItemPtr& i) { return i != nullptr; });
    });
    f.Refill();
    EXPECT_TRUE(fullAtEvent);
    EXPECT_EQ(grid->GetItem(2, 1), kept);
    EXPECT_NE(grid->GetItem(1, 1), orphan);
    EXPECT_NE(grid->GetItem(0, 0), nullptr);
    EXPECT_EQ(grid->GetItem(0, 0)->positionInGrid, Vector2Int(0, 0));
}

// Plays whole turns on the model the way the scene chains them: a move, then remove,
// collapse and refill while matches stand. Checks the board after every settled turn.
TEST_F(Match3Test, AfterEverySettledTurnTheBoardIsFullMatchFreeAndTheSameSize) {
    int turns = 0;
    for (const Vector2Int size : {Vector2Int(7, 7), Vector2Int(9, 9), Vector2Int(5, 8)}) {
        for (std::uint32_t seed = 1; seed <= 80; ++seed) {
            // Messages print the loop's seed; multiply it by 7919 to rebuild a failing board.
            Random::InitState(seed * 7919u);
            GridFactory& f = MakeFactory(size.x, size.y, "RGBY");
            Entity* clone = Make("Clone");
            // Without clones on the surviving items, Refill would replace them too, and the turn
            // would run on a new board instead of the collapsed one.
            auto giveClones = [&] {
                for (const ItemPtr& item : grid->Cells()) {
                    if (item && !item->instance)
                        item->instance = clone;
                }
            };
            f.Seed();
            giveClones();
            for (int turn = 0; turn < 12; ++turn) {
                const auto move = MoveFinder::FindAnyMove(*grid);
                if (!move)
                    break;
                const ItemPtr source = grid->GetItem(move->from);
                // The drag vector points from the finger back to the resting place.
                const Vector3 drag(-move->direction.x, -move->direction.y, 0);
                // A move of (1, 0) becomes the drag (-1, 0, 0), whose length of 1 passes the
                // threshold of 0.8.
                ASSERT_NE(SwapService::Swap(*grid, source.get(), drag, 0.8f), nullptr);
                ASSERT_EQ(source->positionInGrid, move->from + move->direction);
                int waves = 0;
                // Matches are searched again after each refill, since fallen and new items can
                // form further lines.
                for (ItemsCollection m = MatchService::FindMatches(*grid); !m.empty();
                     m = MatchService::FindMatches(*grid)) {
                    ASSERT_GE(static_cast<int>(m.size()), MatchService::MatchesThreshold);
                    grid->RemoveItems(m);
                    for (const ItemPtr& gone : m)
                        ASSERT_FALSE(std::count(grid->Cells().begin(), grid->Cells().end(), gone));
                    CollapseService::Collapse(*grid);
                    f.Refill();
                    giveClones();
                    // Turns an endless cascade into a failure instead of a hang.
                    ASSERT_LT(++waves, 100);
                }
                // An item standing in two cells would pass the null check, but it makes this set
                // smaller than the board.
                std::set<const ItemModel*> distinct;
                for (const ItemPtr& item : grid->Cells()) {
                    ASSERT_NE(item, nullptr) << "hole after a settled turn, seed " << seed;
                    distinct.insert(item.get());
                }
                ASSERT_EQ(static_cast<int>(distinct.size()), size.x * size.y);
                ASSERT_FALSE(MatchService::HasMatches(*grid)) << "seed " << seed;
                ASSERT_TRUE(PositionsInStep());
                ++turns;
            }
        }
    }
    // The loops allow at most 3 x 80 x 12 = 2880 turns. The lower bound keeps the test from
    // passing because most boards ran out of moves at once.
    EXPECT_GT(turns, 2000);
}

}  // namespace
}  // namespace ck::match3::test
