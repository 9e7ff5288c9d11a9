/*
 * Checks when and where SpawnAreaSystem makes clones of an area's template, and what ends the
 * spawning. A test makes its areas first and the system second, because an area made later stays
 * unseen until Refresh. StartSpawning then makes the first clones within the call, and simulated
 * frames bring the repeats. The fixture's onSpawn listener collects the clones and their times in
 * two parallel vectors, which the tests compare with the expected schedule.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/math/rotation.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "framework/systems/spawn/spawn_area_system.hpp"
#include "tests/framework/actions/action_test_support.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::framework::test {
namespace {

class SpawnAreaSystemTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        block = MakeTemplate("Block");
    }
    SpawnAreaAttribute* MakeArea(float interval, const Vector3& at = Vector3(0.0f),
                                 const Vector3& size = Vector3(1.0f)) {
        Entity* e = Make("area");
        e->GetTransform().SetPosition(at);
        auto* area = e->AddComponent<SpawnAreaAttribute>();
        area->GetBoxCollider()->SetSize(size);
        area->prefabToSpawn = block;
        area->spawnInterval = interval;
        return area;
    }
    // Call this after MakeArea for the areas under test. The listener captures the fixture, so
    // entry i of spawned and entry i of times belong to the same clone.
    SpawnAreaSystem* MakeSystem() {
        auto* system = Make("spawner")->AddComponent<SpawnAreaSystem>();
        system->onSpawn.AddListener([this](const Ref<Entity>& e) {
            spawned.push_back(e);
            times.push_back(Time::TimeSinceStart());
        });
        return system;
    }
    Entity* block = nullptr;
    std::vector<Ref<Entity>> spawned;
    std::vector<double> times;
};

TEST_F(SpawnAreaSystemTest, AnAreaWithoutAnIntervalSpawnsExactlyOnce) {
    MakeArea(0.0f);
    SpawnAreaSystem* system = MakeSystem();
    system->StartSpawning();
    EXPECT_EQ(spawned.size(), 1u);  // at once
    // Six simulated seconds without a second clone show that a zero interval means once, not once
    // per frame.
    Frames(300, 0.02f);
    EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(SpawnAreaSystemTest, AnAreaWithAnIntervalSpawnsAtOnceThenEveryIntervalWhileActive) {
    SpawnAreaAttribute* area = MakeArea(2.0f);
    SpawnAreaSystem* system = MakeSystem();
    system->StartSpawning();
    ASSERT_EQ(spawned.size(), 1u);
    Frames(500, 0.01f);  // five seconds
    // Clones are due at 0, 2 and 4 s; the next would come at 6 s, after the five seconds run here.
    ASSERT_EQ(spawned.size(), 3u);
    // A wait can only end on a frame, so the gap may be off by one 0.01 s step, plus a little
    // rounding.
    EXPECT_NEAR(times[1] - times[0], 2.0, 0.011);
    EXPECT_NEAR(times[2] - times[1], 2.0, 0.011);

    area->active = false;  // the routine ends at its next pass, for good
    // These frames run from 5 s to 7 s, so the pass due at 6 s finds the area inactive. Switching
    // it on again at 7 s therefore has no routine left to revive.
    Frames(200, 0.01f);
    area->active = true;
    Frames(500, 0.01f);
    EXPECT_EQ(spawned.size(), 3u);
}

TEST_F(SpawnAreaSystemTest, TheIntervalIsReadAgainOnEveryPass) {
    SpawnAreaAttribute* area = MakeArea(1.0f);
    MakeSystem()->StartSpawning();
    Frames(50, 0.01f);
    area->spawnInterval = 3.0f;  // the wait under way stays 1 s; the next one is 3 s
    // The run ends at 5.5 s, with clones at 0, 1 and 4 s; the next would be due at 7 s.
    Frames(500, 0.01f);
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_NEAR(times[1] - times[0], 1.0, 0.011);
    EXPECT_NEAR(times[2] - times[1], 3.0, 0.011);
}

TEST_F(SpawnAreaSystemTest, ClonesLieInTheBoxAroundTheEntitysOriginAsChildren) {
    const Vector3 origin(10.0f, 1.0f, -4.0f);
    SpawnAreaAttribute* area = MakeArea(0.0f, origin, Vector3(4.0f, 2.0f, 6.0f));
    area->GetBoxCollider()->SetCenter({50.0f, 0.0f, 0.0f});  // the box's own offset is not used
    area->GetEntity().GetTransform().SetRotation(Euler(0.0f, 0.0f, 0.0f));
    SpawnAreaSystem* system = MakeSystem();
    // The bounds start inverted, so the first clone replaces both of them.
    Vector3 lo(1e9f), hi(-1e9f);
    // With a zero interval each call yields one clone at once, so 400 samples need no frames.
    for (int i = 0; i < 400; ++i)
        system->StartSpawning();
    ASSERT_EQ(spawned.size(), 400u);
    for (const Ref<Entity>& e : spawned) {
        Transform& t = e->GetTransform();
        EXPECT_EQ(t.Parent(), &area->GetEntity().GetTransform());
        const Vector3 d = t.Position() - origin;
        lo = glm::min(lo, d);
        hi = glm::max(hi, d);
    }
    const Vector3 half(2.0f, 1.0f, 3.0f);
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(lo, -half - 1e-3f)));
    EXPECT_TRUE(glm::all(glm::lessThanEqual(hi, half + 1e-3f)));
    // The whole box is used.
    EXPECT_TRUE(glm::all(glm::lessThan(lo, -half * 0.9f)));
    // The outer tenth of a half extent is 5% of the full width. If positions are drawn evenly, 400
    // draws miss such a strip with a chance of about 0.95^400, or one in a billion.
    EXPECT_TRUE(glm::all(glm::greaterThan(hi, half * 0.9f)));
}

TEST_F(SpawnAreaSystemTest, ClonesTakeTheAreasRotationAndTheBoxIsMeasuredInTheWorld) {
    // Turned a quarter about y, the 4 x 2 x 6 box covers 6 x 2 x 4 of the world.
    SpawnAreaAttribute* area = MakeArea(0.0f, Vector3(0.0f), Vector3(4.0f, 2.0f, 6.0f));
    area->GetEntity().GetTransform().SetRotation(Euler(0.0f, 90.0f, 0.0f));
    SpawnAreaSystem* system = MakeSystem();
    float maxX = 0.0f;
    for (int i = 0; i < 300; ++i)
        system->StartSpawning();
    for (const Ref<Entity>& e : spawned) {
        EXPECT_SAME_ROTATION(e->GetTransform().Rotation(), Euler(0.0f, 90.0f, 0.0f), 1e-3f);
        maxX = std::max(maxX, std::abs(e->GetTransform().Position().x));
        EXPECT_LE(std::abs(e->GetTransform().Position().z), 2.0f + 1e-3f);
    }
    // The box's own half extent along x is 2, while the turned box reaches 3 in the world. A value
    // above 2.5 is thus possible only if the world bounds are used.
    EXPECT_GT(maxX, 2.5f);
}

TEST_F(SpawnAreaSystemTest, AnInactiveAreaMakesNothing) {
    MakeArea(0.0f)->active = false;
    // One area of each kind, since single and repeated spawning can fail differently.
    MakeArea(1.0f)->active = false;
    MakeSystem()->StartSpawning();
    Frames(200, 0.01f);
    EXPECT_TRUE(spawned.empty());
}

TEST_F(SpawnAreaSystemTest, StartingTwiceRunsTwoSetsOfRoutines) {
    MakeArea(1.0f);
    SpawnAreaSystem* system = MakeSystem();
    system->StartSpawning();
    system->StartSpawning();
    EXPECT_EQ(spawned.size(), 2u);
    // After 1.5 s each of the two sets has spawned at 0 and 1 s, which makes four clones.
    Frames(150, 0.01f);
    EXPECT_EQ(spawned.size(), 4u);
}

TEST_F(SpawnAreaSystemTest, AreasMadeAfterTheLastRefreshAreNotSeen) {
    MakeArea(0.0f);
    SpawnAreaSystem* system = MakeSystem();
    MakeArea(0.0f);
    system->StartSpawning();
    EXPECT_EQ(spawned.size(), 1u);
    system->Refresh();
    EXPECT_EQ(system->Spawns().size(), 2u);
    // Both areas are known now, so this call adds two clones to the one already counted.
    system->StartSpawning();
    EXPECT_EQ(spawned.size(), 3u);
}

TEST_F(SpawnAreaSystemTest, AnUnsetTemplateEndsThatAreasRoutineWithAnError) {
    SpawnAreaAttribute* broken = MakeArea(1.0f);
    broken->prefabToSpawn = nullptr;
    MakeArea(1.0f);
    SpawnAreaSystem* system = MakeSystem();
    system->StartSpawning();
    Frames(250, 0.01f);
    // ElementsAre with one matcher demands exactly one error in the whole run, so the broken area
    // does not try again at 1 s and 2 s.
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ::testing::ElementsAre(::testing::AllOf(
                    ::testing::StartsWith("MissingReferenceError: The reference to "),
                    ::testing::EndsWith(" has not been assigned."))));
    // The healthy area goes on: at once, after 1 s and after 2 s.
    EXPECT_EQ(spawned.size(), 3u);
}

TEST_F(SpawnAreaSystemTest, AnUnsetTemplateOnASingleSpawnFailsTheCall) {
    SpawnAreaAttribute* broken = MakeArea(0.0f);
    broken->prefabToSpawn = nullptr;
    MakeArea(0.0f);  // after the broken one: not reached
    SpawnAreaSystem* system = MakeSystem();
    // Without an interval the error reaches the caller, unlike in the repeating case, where it is
    // logged and the other area carries on.
    EXPECT_THROW(system->StartSpawning(), MissingReferenceError);
    EXPECT_TRUE(spawned.empty());
}

TEST_F(SpawnAreaSystemTest, RoutinesStopWithTheSystemsEntity) {
    MakeArea(1.0f);
    SpawnAreaSystem* system = MakeSystem();
    system->StartSpawning();
    // Only the system's entity is switched off; the area stays active, so the missing repeats are
    // due to the system alone.
    system->GetEntity().SetActive(false);
    Frames(300, 0.01f);
    EXPECT_EQ(spawned.size(), 1u);
}

}  // namespace
}  // namespace ck::framework::test
