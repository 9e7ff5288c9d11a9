/*
 * Checks a system that makes cubes, bombs and bonuses at spawn points. StartSpawning runs a loop
 * for each point that waits a random time before a cube, while SpawnExtraBlock and the two manual
 * calls pick a point, switch it off and make a prize there after a delay. These paths share the
 * point's active flag, so a prize can end the regular loop of its point. The fixture records
 * clones from onSpawn and chance draws from prefabToSpawn, and tests make their points before the
 * system.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "framework/systems/spawn/spawn_point_system.hpp"
#include "tests/framework/actions/action_test_support.hpp"

namespace ck::framework::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

class SpawnPointSystemTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        cube = MakeTemplate("Cube");
        bomb = MakeTemplate("Bomb");
        bonus = MakeTemplate("Bonus");
        own = MakeTemplate("Own");
    }
    // The points list keeps creation order, so an index into it means the same point throughout a
    // test. The template Own would show up as Own(Clone) in names if a point's own prefab were
    // used.
    SpawnPointAttribute* MakePoint(const Vector2& interval, float x = 0.0f) {
        Entity* e = Make(fmt::format("point {}", points.size()));
        e->GetTransform().SetPosition({x, 0.0f, 0.0f});
        auto* p = e->AddComponent<SpawnPointAttribute>();
        p->spawnInterval = interval;
        p->prefabToSpawn = own;  // never used by the system
        points.push_back(p);
        return p;
    }
    SpawnPointSystem* MakeSystem() {
        auto* s = Make("spawner")->AddComponent<SpawnPointSystem>();
        s->defaultCubePrefab = cube;
        s->bombPrefab = bomb;
        s->bonusPrefab = bonus;
        s->onSpawn.AddListener([this](const Ref<Entity>& e) {
            spawned.push_back(e);
            names.push_back(e->GetName());
            times.push_back(Time::TimeSinceStart());
        });
        // On the system prefabToSpawn is an event that carries the number drawn, unlike the
        // template field of the same name on a point.
        s->prefabToSpawn.AddListener([this](const float& r) { draws.push_back(r); });
        return s;
    }
    // Points switched off now, by index.
    std::vector<int> OffPoints() const {
        std::vector<int> off;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!points[i]->active)
                off.push_back(static_cast<int>(i));
        }
        return off;
    }

    Entity* cube = nullptr;
    Entity* bomb = nullptr;
    Entity* bonus = nullptr;
    Entity* own = nullptr;
    std::vector<SpawnPointAttribute*> points;
    std::vector<Ref<Entity>> spawned;
    std::vector<std::string> names;
    std::vector<double> times;
    std::vector<float> draws;
};

TEST_F(SpawnPointSystemTest, RegularSpawningWaitsARandomTimeInTheIntervalBeforeEachCube) {
    SpawnPointAttribute* point = MakePoint({1.0f, 3.0f}, 4.0f);
    MakeSystem()->StartSpawning();
    Frames(4000, 0.01f);  // forty seconds
    // With waits of at most 3 s, 40 s holds at least 13 cubes; asking for 12 leaves room for waits
    // that end a frame late.
    ASSERT_GE(times.size(), 12u);
    std::vector<double> gaps;
    // No frame ran before StartSpawning, so the first time is itself a gap.
    gaps.push_back(times[0]);  // from the start
    for (std::size_t i = 1; i < times.size(); ++i)
        gaps.push_back(times[i] - times[i - 1]);
    const auto [shortest, longest] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_GE(*shortest, 1.0 - 0.011);
    EXPECT_LE(*longest, 3.0 + 0.011);
    // The bounds above would also hold for a fixed wait of 2 s. These two ask for waits in the
    // lowest and highest quarter of 1 to 3 s, which shows that the wait varies.
    EXPECT_LT(*shortest, 1.5);
    EXPECT_GT(*longest, 2.5);
    EXPECT_THAT(names, Each(std::string("Cube(Clone)")));
    for (const Ref<Entity>& e : spawned)
        EXPECT_EQ(e->GetTransform().Parent(), &point->GetEntity().GetTransform());
}

TEST_F(SpawnPointSystemTest, AZeroIntervalGivesOneCubeOnTheNextFrame) {
    MakePoint({0.0f, 0.0f});
    MakeSystem()->StartSpawning();
    EXPECT_TRUE(spawned.empty());
    Frames(1);
    EXPECT_EQ(spawned.size(), 1u);
    Frames(300);
    EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(SpawnPointSystemTest, APointFoundSwitchedOffStopsForGood) {
    SpawnPointAttribute* point = MakePoint({1.0f, 1.0f});
    MakeSystem()->StartSpawning();
    Frames(150, 0.01f);
    // This is the cube of 1 s. The next wait ends at 2 s, while the point is off from 1.5 s to 3
    // s, so the 3 s after it is switched on stay empty.
    EXPECT_EQ(spawned.size(), 1u);
    point->active = false;  // the wait under way ends without a cube, then the loop ends
    Frames(150, 0.01f);
    point->active = true;
    Frames(300, 0.01f);
    EXPECT_EQ(spawned.size(), 1u);
}

// bombChance is a percentage; prize is the template's name without the (Clone) suffix.
struct ChanceCase {
    float bombChance;
    const char* prize;
};
class PrizeChanceTest : public SpawnPointSystemTest,
                        public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(PrizeChanceTest, TheDrawPicksTheBombAtMostBombChancePercentOfTheTime) {
    MakePoint({0.0f, 0.0f});
    SpawnPointSystem* system = MakeSystem();
    // Set before the first block, because the first draw is made only when its prize is due; all
    // ten prizes then follow this chance.
    system->bombChance = GetParam().bombChance;
    for (int i = 0; i < 10; ++i) {
        system->SpawnExtraBlock();
        // 0.6 s outlasts the half-second delay, so each prize is made before the next block is
        // asked for.
        Frames(60, 0.01f);
    }
    ASSERT_EQ(names.size(), 10u);
    EXPECT_THAT(names, Each(std::string(GetParam().prize) + "(Clone)"));
}

INSTANTIATE_TEST_SUITE_P(Chances, PrizeChanceTest,
                         ::testing::Values(ChanceCase{100.0f, "Bomb"}, ChanceCase{0.0f, "Bonus"}));

TEST_F(SpawnPointSystemTest, EveryDrawIsAnnouncedAndLoggedWithItsNumber) {
    MakePoint({0.0f, 0.0f});
    SpawnPointSystem* system = MakeSystem();
    system->bombChance = 50.0f;
    for (int i = 0; i < 40; ++i) {
        system->SpawnExtraBlock();
        Frames(60, 0.01f);
    }
    // The first prize is drawn just before it is made; after every prize the next one is.
    ASSERT_EQ(draws.size(), 41u);
    std::vector<std::string> expected;
    for (float r : draws) {
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
        expected.push_back(fmt::format("chance: {}", r));
    }
    // The whole info log is compared, so an additional info line would fail the test too.
    EXPECT_EQ(log.Messages(LogLevel::Info), expected);
    // Each prize is the one its preceding draw chose.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], draws[i] <= 0.5f ? "Bomb(Clone)" : "Bonus(Clone)") << i;
    // The 41st draw has no prize yet; it decides the one still to come.
    EXPECT_EQ(system->NextPrize().TryGet(), draws.back() <= 0.5f ? bomb : bonus);
}

TEST_F(SpawnPointSystemTest, TheExtraBlockSwitchesItsPointOffForHalfASecondThenMakesThePrize) {
    for (int i = 0; i < 4; ++i)
        MakePoint({0.0f, 0.0f}, static_cast<float>(i));
    SpawnPointSystem* system = MakeSystem();
    system->SpawnExtraBlock();
    const std::vector<int> off = OffPoints();
    ASSERT_EQ(off.size(), 1u);
    SpawnPointAttribute* chosen = points[static_cast<std::size_t>(off[0])];
    // This runs 0.49 s, one frame short of the delay; the two frames further down carry it to 0.51
    // s.
    Frames(49, 0.01f);
    EXPECT_TRUE(spawned.empty());
    EXPECT_EQ(OffPoints(), off);
    Frames(2, 0.01f);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]->GetTransform().Parent(), &chosen->GetEntity().GetTransform());
    EXPECT_TRUE(chosen->active);
    EXPECT_LE(OffPoints().size(), 1u);  // the second pick, unless it was the same point
}

TEST_F(SpawnPointSystemTest, TheSecondPickOfAnExtraBlockStaysSwitchedOff) {
    for (int i = 0; i < 6; ++i)
        MakePoint({0.0f, 0.0f}, static_cast<float>(i));
    SpawnPointSystem* system = MakeSystem();
    // Until the two picks of one block differ (the same point twice is switched back on).
    std::vector<int> off;
    // With an even pick among six points the two picks match one time in six, so twenty tries are
    // ample. Stopping at the first point left off keeps the count at one.
    for (int attempt = 0; attempt < 20 && off.empty(); ++attempt) {
        system->SpawnExtraBlock();
        Frames(60, 0.01f);
        off = OffPoints();
    }
    ASSERT_EQ(off.size(), 1u);
    Frames(1000, 0.01f);
    EXPECT_EQ(OffPoints(), off);
}

// Both times are seconds after the manual call. The point comes back 0.5 s after the prize, so a
// bomb at 0.3 gives 0.8 and a bonus at 0.8 gives 1.3.
struct ManualCase {
    bool bomb;
    double madeAt;
    double backOnAt;
};
class ManualSpawnTest : public SpawnPointSystemTest,
                        public ::testing::WithParamInterface<ManualCase> {};

TEST_P(ManualSpawnTest, MakesItsPrefabAfterTheWaitAndSwitchesThePointBackHalfASecondLater) {
    for (int i = 0; i < 3; ++i)
        MakePoint({0.0f, 0.0f}, static_cast<float>(i));
    SpawnPointSystem* system = MakeSystem();
    Frames(1, 0.01f);
    const double start = Time::TimeSinceStart();
    GetParam().bomb ? system->SpawnBombManual() : system->SpawnBonusManual();
    const std::vector<int> off = OffPoints();
    ASSERT_EQ(off.size(), 1u);
    SpawnPointAttribute* chosen = points[static_cast<std::size_t>(off[0])];

    // RunUntil reports on the same clock as start, so the difference is the delay since the call.
    const double made = RunUntil([&] { return !spawned.empty(); }, 2.0);
    EXPECT_NEAR(made - start, GetParam().madeAt, 0.011);
    EXPECT_EQ(names[0], GetParam().bomb ? "Bomb(Clone)" : "Bonus(Clone)");
    EXPECT_EQ(spawned[0]->GetTransform().Parent(), &chosen->GetEntity().GetTransform());
    EXPECT_FALSE(chosen->active);
    const double on = RunUntil([&] { return chosen->active; }, 2.0);
    EXPECT_NEAR(on - start, GetParam().backOnAt, 0.011);
    EXPECT_TRUE(draws.empty());  // manual spawns draw nothing
}

INSTANTIATE_TEST_SUITE_P(Kinds, ManualSpawnTest,
                         ::testing::Values(ManualCase{true, 0.3, 0.8},
                                           ManualCase{false, 0.8, 1.3}));

TEST_F(SpawnPointSystemTest, AManualSpawnEndsTheRegularLoopOfItsPoint) {
    MakePoint({1.0f, 1.0f});
    SpawnPointSystem* system = MakeSystem();
    system->StartSpawning();
    Frames(50, 0.01f);
    system->SpawnBombManual();  // off from 0.5 s to 1.3 s: the loop's check at 1 s ends it
    Frames(500, 0.01f);
    // The bomb comes at 0.8 s. The point is back on from 1.3 s, but its loop ended at 1 s, so the
    // remaining seconds bring no cubes.
    EXPECT_THAT(names, ElementsAre("Bomb(Clone)"));
    EXPECT_TRUE(system->Spawns()[0]->active);
}

TEST_F(SpawnPointSystemTest, ManualOperationsWithoutSpawnPointsAreIndexErrors) {
    SpawnPointSystem* system = MakeSystem();
    // The point is picked inside the call, before any delay, so the error reaches the caller and
    // no clone follows in the frames below.
    EXPECT_THROW(system->SpawnExtraBlock(), IndexOutOfRangeError);
    EXPECT_THROW(system->SpawnBombManual(), IndexOutOfRangeError);
    EXPECT_THROW(system->SpawnBonusManual(), IndexOutOfRangeError);
    Frames(100, 0.01f);
    EXPECT_TRUE(spawned.empty());
}

TEST_F(SpawnPointSystemTest, AnUnsetPrizeTemplateEndsThePrizeRoutineBeforeTheNextDraw) {
    MakePoint({0.0f, 0.0f});
    SpawnPointSystem* system = MakeSystem();
    system->bonusPrefab = nullptr;  // bombChance 0: the bonus is drawn
    system->SpawnExtraBlock();
    Frames(100, 0.01f);
    EXPECT_TRUE(spawned.empty());
    EXPECT_EQ(draws.size(), 1u);  // the first draw, not the one after a prize
    // The failed clone is logged once from the routine and does not throw out of Frames.
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(points[0]->active);  // the re-enable routine is separate
}

}  // namespace
}  // namespace ck::framework::test
