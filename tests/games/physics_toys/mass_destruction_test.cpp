// Mass destruction: the tap allowance, breaking and queueing blocks, the queue's rhythm, the
// explosion, and the win and loss check with the level counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "games/physics_toys/mass_destruction/building_actions.hpp"
#include "games/physics_toys/mass_destruction/destruct_system.hpp"
#include "games/physics_toys/mass_destruction/explosion_force.hpp"
#include "tests/games/physics_toys/physics_toys_fixture.hpp"

namespace ck::physics_toys::test {
namespace {

using demos::DestructibleAttribute;

// Fixture for DestructSystem: each of its four events appends its name to one list, so a test can
// check order as well as number. Blocks meant to reach the queue through their own onCollision are
// made before System(). Tests that make them later hand them over with AddObjectToQueue. System(0)
// serves the queue tests, which need no tap allowance.
class MassDestructionTest : public PhysicsToysTest {
  protected:
    // A system over the blocks made so far, recording its events.
    DestructSystem* System(int taps) {
        Entity* e = Make("Destruct System");
        // The prefabs and the scale are assigned inside the batch and before Activate, so the
        // system already has them when it starts.
        scene().BeginBatch();
        auto* s = e->AddComponent<DestructSystem>();
        s->explosionForcePrefab = Explosion();
        s->particlePrefab = Template("Tap Effect");
        s->smokePrefab = Template("Smoke");
        s->particleScale = {2, 2, 2};
        scene().EndBatch();
        s->Activate();
        s->SetMaxTapCount(taps);
        s->tapUsed.AddListener(s, [this] { events.push_back("tapUsed"); });
        s->lastTap.AddListener(s, [this] { events.push_back("lastTap"); });
        s->overTap.AddListener(s, [this] { events.push_back("overTap"); });
        s->blockIsDestroyed.AddListener(s, [this] { events.push_back("blockIsDestroyed"); });
        return s;
    }
    Entity* Explosion() {
        Entity* t = Template("Explosion");
        t->AddComponent<ExplosionForce>()->addForceOnStart = false;
        return t;
    }
    // The box spans -5 to 5 in x and y and 4.5 to 5.5 in z. It has no DestructibleAttribute, so a
    // tap on it is spent without breaking a block.
    Entity* Wall() {
        Entity* wall = Make("Wall");
        wall->GetTransform().SetPosition({0, 0, 5});
        wall->AddComponent<BoxCollider>()->size = {10, 10, 1};
        return wall;
    }
    // Projects through the main camera and drops the depth, so MakeCamera must have run first. The
    // result holds only while the camera stays where it is.
    Vector2 ScreenOf(const Vector3& world) {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Writes the taps as a JSON input script. They start at 0.1 s and come 0.2 s apart, each
    // lasting 0.05 s, so presses never overlap: five taps begin at 0.1, 0.3, 0.5, 0.7 and 0.9 s.
    // The caller must then run enough frames to reach the last one.
    void Taps(const std::vector<Vector2>& at) {
        std::string s = "[";
        double t = 0.1;
        for (const Vector2& p : at) {
            // A length above 1 means something already follows the opening bracket, so the first
            // entry gets no comma and an empty list still closes as "[]".
            if (s.size() > 1)
                s += ",";
            s += "{\"time\": " + std::to_string(t) + ", \"type\": \"tap\", \"position\": [" +
                 std::to_string(p.x) + ", " + std::to_string(p.y) + "], \"duration\": 0.05}";
            t += 0.2;
        }
        AttachInputScript(engine, InputScript::FromJson(s + "]"));
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(events.begin(), events.end(), what));
    }
    std::vector<std::string> events;
};

TEST_F(MassDestructionTest, TheAllowanceCountsTapsThatHitSomethingAndRefusesTheRest) {
    MakeCamera();
    Wall();
    DestructibleAttribute* a = Block({0, 0, 0}, "A");
    DestructibleAttribute* b = Block({2, 0, 0}, "B");
    DestructSystem* system = System(3);
    // Taken before the break, so the later check looks at the very pieces the block started with.
    const Ref<Entity> aPieces = a->fracturePrefab;
    Taps({ScreenOf({0, 0, 0}),  // block A
          {5, 1275},            // nothing: not counted
          ScreenOf({0, 3, 5}),  // the wall: an explosion
          ScreenOf({2, 0, 0}),  // block B: the allowance is used up
          ScreenOf({0, 3, 5})});
    Frames(70);
    // Block A gives tapUsed then blockIsDestroyed, the miss gives nothing, and the wall gives
    // tapUsed alone. Block B is the third counted tap, so lastTap follows, but only after its
    // block has been reported broken. The fifth tap hits the wall too, yet yields just overTap and
    // leaves the count at 3.
    const std::vector<std::string> expected = {"tapUsed", "blockIsDestroyed", "tapUsed",
                                               "tapUsed", "blockIsDestroyed", "lastTap",
                                               "overTap"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(system->CurrentTapCount(), 3);
    EXPECT_TRUE(a->destroyed);
    EXPECT_TRUE(b->destroyed);
    EXPECT_TRUE(aPieces->ActiveSelf());
    EXPECT_EQ(engine.FindObjectsOfType<ExplosionForce>().size(), 1u);
    // The tap effect sits at the hit point with the particle scale.
    int effects = 0;
    // Only root entities are searched, so finding both effects here also shows that the clones are
    // spawned without a parent.
    for (Entity* e : scene().RootEntities()) {
        if (e->GetName() == "Tap Effect(Clone)") {
            ++effects;
            EXPECT_EQ(e->GetTransform().LocalScale(), Vector3(2, 2, 2));
        }
    }
    EXPECT_EQ(effects, 2);
}

TEST_F(MassDestructionTest, BreakingRemovesTheIntactPartsAndShowsThePiecesOnce) {
    MakeCamera();
    DestructibleAttribute* d = Block({0, 0, 0});
    DestructSystem* system = System(5);
    system->saveMaterial = true;
    system->saveVelocity = true;
    int announced = 0;
    d->modelDestroyed.AddListener(d, [&] { ++announced; });
    // Two calls in the same frame: the second must be stopped by the block's own state, because
    // the intact parts are still present until the frame ends. A live rigidbody is therefore no
    // sign that a block is unbroken.
    system->EnableFracturedPrefab(*d);
    system->EnableFracturedPrefab(*d);  // already broken: nothing, no event
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(Count("blockIsDestroyed"), 1);
    EXPECT_TRUE(d->rigidbody) << "removed at the end of the frame";
    Frames(1);
    EXPECT_FALSE(d->rigidbody);
    EXPECT_FALSE(d->collider);
    EXPECT_FALSE(d->meshRendererList[0]);
    EXPECT_TRUE(d->fracturePrefab->ActiveSelf());
}

TEST_F(MassDestructionTest, ABlockEntersTheQueueOnceAndATapTakesItOutAndBreaksIt) {
    MakeCamera();
    DestructibleAttribute* d = Block({0, 0, 0});
    DestructibleAttribute* other = Block({2, 0, 0});
    DestructSystem* system = System(3);
    system->minFrames = system->maxFrames = 1000;  // no queue step during the test
    // Three reports add one entry, and the neighbour's report makes two. After the tap breaks the
    // first block, only the neighbour is left in the queue.
    for (int i = 0; i < 3; ++i)
        d->onCollision.Invoke(Ref<DestructibleAttribute>(d));  // reported by three contacts
    other->onCollision.Invoke(Ref<DestructibleAttribute>(other));
    ASSERT_EQ(system->Queue().size(), 2u);
    EXPECT_TRUE(d->inQueue);
    Taps({ScreenOf({0, 0, 0})});
    Frames(15);
    EXPECT_TRUE(d->destroyed);
    ASSERT_EQ(system->Queue().size(), 1u);
    EXPECT_EQ(system->Queue()[0].TryGet(), other);
    EXPECT_TRUE(d->inQueue) << "never cleared: it cannot be queued again";
    d->onCollision.Invoke(Ref<DestructibleAttribute>(d));
    EXPECT_EQ(system->Queue().size(), 1u);
}

TEST_F(MassDestructionTest, WithFiveFramesTheQueueStepsEverySixthTick) {
    MakeCamera();
    std::vector<DestructibleAttribute*> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back(Block({static_cast<float>(i) * 2.0f, 20, 0}));
    DestructSystem* system = System(0);
    system->minFrames = system->maxFrames = 5;
    // With exactly one block per step each break stands for one step. Two breaks in a step would
    // share a frame number and put a gap of 0 in the list.
    system->minBlocks = system->maxBlocks = 1;  // one block per step: Range(1, 1) is 1
    // Called after the limits change, so that the wait now running follows the new limits of 5 and
    // 5.
    system->SetFramesToDestroy();
    for (DestructibleAttribute* b : blocks)
        system->AddObjectToQueue(Ref<DestructibleAttribute>(b));
    std::vector<std::int64_t> brokenAt;
    system->blockIsDestroyed.AddListener(system, [&] { brokenAt.push_back(Time::FrameCount()); });
    Frames(30);
    // Thirty frames hold about five steps of six ticks, and six blocks keep the queue from running
    // dry. Without this check the loop below could pass with no gaps to compare.
    ASSERT_GE(brokenAt.size(), 4u);
    for (std::size_t i = 1; i < brokenAt.size(); ++i)
        EXPECT_EQ(brokenAt[i] - brokenAt[i - 1], 6);
}

TEST_F(MassDestructionTest, AStepBreaksOneOrTwoBlocksWithOneToThreeAndNeverMoreThanQueued) {
    MakeCamera();
    DestructSystem* system = System(0);
    system->minBlocks = 1;
    system->maxBlocks = 3;
    // Collects the step sizes seen over 40 rounds. The upper limit is exclusive, so 1 to 3 draws 1
    // or 2, and with this many rounds both are practically certain to turn up.
    std::set<int> sizes;
    for (int round = 0; round < 40; ++round) {
        std::vector<DestructibleAttribute*> queued;
        // Each round has its own row, 2 units above the one before, from y = 50 up to 128, so
        // blocks of different rounds do not share a place.
        for (int i = 0; i < 4; ++i)
            queued.push_back(Block({static_cast<float>(i) * 2.0f, 50.0f + round * 2.0f, 0}));
        for (DestructibleAttribute* b : queued)
            system->AddObjectToQueue(Ref<DestructibleAttribute>(b));
        // Only the first step of a round is measured, while four blocks are queued, so a short
        // queue can't cut the size. The rest are then drained to give the next round the same
        // start.
        const std::size_t before = system->Queue().size();
        system->DestroyObjectInQueue();
        sizes.insert(static_cast<int>(before - system->Queue().size()));
        while (!system->Queue().empty())
            system->DestroyObjectInQueue();
    }
    EXPECT_EQ(sizes, (std::set<int>{1, 2}));
    // A single queued block: a step of up to two breaks just it.
    DestructibleAttribute* last = Block({0, 200, 0});
    system->AddObjectToQueue(Ref<DestructibleAttribute>(last));
    // The loop ends at the first break and gives up after 20 steps, so a queue that never breaks
    // the block fails the checks below instead of hanging.
    for (int i = 0; i < 20 && !last->destroyed; ++i)
        system->DestroyObjectInQueue();
    EXPECT_TRUE(last->destroyed);
    EXPECT_TRUE(system->Queue().empty());
}

TEST_F(MassDestructionTest, ABrokenQueuedBlockGetsSmokeAtItsPlace) {
    MakeCamera();
    DestructibleAttribute* d = Block({4, 1, 0});
    DestructSystem* system = System(0);
    system->minBlocks = system->maxBlocks = 1;
    system->AddObjectToQueue(Ref<DestructibleAttribute>(d));
    system->DestroyObjectInQueue();
    EXPECT_TRUE(d->destroyed);
    Entity* smoke = engine.Find("Smoke(Clone)");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->GetTransform().Position(), Vector3(4, 1, 0));
    // Smoke takes the same particleScale as the tap effect, set to 2 in System().
    EXPECT_EQ(smoke->GetTransform().LocalScale(), Vector3(2, 2, 2));
}

TEST_F(MassDestructionTest, WithoutAMainCameraTapsAndTheQueueAreIgnored) {
    DestructibleAttribute* d = Block({0, 0, 0});
    DestructSystem* system = System(3);
    system->minBlocks = system->maxBlocks = 1;
    system->AddObjectToQueue(Ref<DestructibleAttribute>(d));
    // ScreenOf needs a main camera, so this tap is given in raw pixels.
    Taps({{360, 640}});
    Frames(30);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(d->destroyed);
    // The frame counter stands still too, so no waiting time builds up while the camera is absent.
    EXPECT_EQ(system->CurrentFrames(), 0);
}

TEST_F(MassDestructionTest, TheExplosionPushesEveryBodyInItsRadiusOncePerCollider) {
    // Without gravity, any velocity measured below comes from the explosion.
    Physics::SetGravity({0, 0, 0});
    // Extra colliders go on the same entity, so they share a single Rigidbody.
    auto body = [&](const std::string& name, const Vector3& at, int colliders) {
        Entity* e = Make(name);
        e->GetTransform().SetPosition(at);
        e->AddComponent<SphereCollider>()->radius = 0.2f;
        if (colliders > 1)
            e->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        return e->AddComponent<Rigidbody>();
    };
    Rigidbody* near1 = body("One", {2, 0, 0}, 1);
    Rigidbody* near2 = body("Two", {-2, 0, 0}, 2);
    Rigidbody* far = body("Far", {0, 0, 8}, 1);
    Entity* boom = Make("Boom");
    auto* explosion = boom->AddComponent<ExplosionForce>();
    Steps(2);
    EXPECT_GT(near1->Velocity().x, 0.1f);
    EXPECT_LT(near2->Velocity().x, -0.1f);
    // Both bodies lie 2 units from the centre on opposite sides, hence the absolute values. A
    // second impulse should roughly double the speed, and 1.5 leaves room for the different
    // shapes.
    EXPECT_GT(std::abs(near2->Velocity().x), 1.5f * std::abs(near1->Velocity().x))
        << "two colliders, two impulses";
    EXPECT_EQ(far->Velocity(), Vector3(0.0f));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "force: 10 radius: 5"));
    (void)explosion;
}

// Fixture for the win and loss check alone: tests call DoAction once per broken block, with no
// system or taps involved. Wins keep the reported percent and losses are just counted.
class BuildingCheckTest : public PhysicsToysTest {
  protected:
    // The blocks must exist before the check's first frame, since the total is taken there.
    // Leftover blocks from an earlier call would be counted as well.
    CheckForBuildingIsDestroyed* Check(int blocks) {
        for (int i = 0; i < blocks; ++i)
            Make("Block")->AddComponent<DestructibleAttribute>();
        auto* c = Make("Check")->AddComponent<CheckForBuildingIsDestroyed>();
        c->buildingDestroyed.AddListener(c, [this](int p) { wins.push_back(p); });
        c->buildingNotDestroyed.AddListener(c, [this] { ++losses; });
        Frames(1);  // its first frame counts the blocks
        return c;
    }
    std::vector<int> wins;
    int losses = 0;
};

TEST_F(BuildingCheckTest, TheShareIsTakenBeforeTheBlockIsCountedAndMustExceedTheThreshold) {
    struct Case {
        int total;
        int broken;
        int threshold;
        float percent;         // after the last broken block
        std::vector<int> won;  // the argument of buildingDestroyed
    };
    // The share after block n is (n - 1) / total. Of 100 blocks, the 81st gives 80, which does not
    // exceed 80, and the 82nd gives 81 and wins. With 86 / 105 = 81.905 against 81 the comparison
    // uses the fraction, while the event gets the truncated 81. With threshold 0 the second of ten
    // blocks wins at 10, and the percent then climbs on to 90.
    const std::vector<Case> cases = {
        {5, 1, 80, 0.0f, {}},         {5, 5, 80, 80.0f, {}},  // five blocks never win
        {100, 81, 80, 80.0f, {}},     {100, 82, 80, 81.0f, {81}},
        {105, 87, 81, 81.905f, {81}},  // 86 of 105 is 81.9 %: 81
        {10, 10, 0, 90.0f, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " blocks, " + std::to_string(c.broken) + " broken");
        wins.clear();
        auto* check = Check(c.total);
        check->minimumPercentForWin = c.threshold;
        EXPECT_EQ(check->TotalBlocksCount(), c.total);
        for (int i = 0; i < c.broken; ++i)
            check->DoAction();
        EXPECT_NEAR(check->percent, c.percent, 1e-3f);
        EXPECT_EQ(wins, c.won);
        EXPECT_EQ(check->IsDestroyed(), !c.won.empty());
        // Removed at once and not at the end of the frame, so the next case's count starts from an
        // empty scene.
        for (DestructibleAttribute* d : engine.FindObjectsOfType<DestructibleAttribute>())
            DestroyImmediate(&d->GetEntity());
        DestroyImmediate(&check->GetEntity());
    }
}

TEST_F(BuildingCheckTest, AWinRaisesTheLevelOnceAndLaterBlocksOnlyMoveThePercent) {
    PreferenceStore::Default().SetInt("CurrentLevel", 4);
    auto* check = Check(10);
    for (int i = 0; i < 10; ++i)
        check->DoAction();
    // The ninth block gives 80 and the tenth 90, so the default threshold lets only the last one
    // win. endPercent keeps that 90 while percent moves on: 12 / 10 gives 120 after three more.
    ASSERT_EQ(wins, std::vector<int>{90});
    EXPECT_NEAR(check->endPercent, 90.0f, 1e-4f);
    EXPECT_EQ(PreferenceStore::Default().GetInt("CurrentLevel"), 5);
    for (int i = 0; i < 3; ++i)
        check->DoAction();  // blocks that appeared later push it past 100
    EXPECT_NEAR(check->percent, 120.0f, 1e-3f);
    EXPECT_EQ(wins.size(), 1u);
    EXPECT_EQ(PreferenceStore::Default().GetInt("CurrentLevel"), 5);
    check->StartCountdown();
    Steps(200);
    EXPECT_EQ(losses, 0) << "a won attempt cannot be lost";
}

TEST_F(BuildingCheckTest, TheLevelStartsFromZeroWhenAbsent) {
    auto* check = Check(1);
    // A single block is measured at 0 percent, so only a threshold below zero lets it win.
    check->minimumPercentForWin = -1;
    check->DoAction();
    EXPECT_EQ(PreferenceStore::Default().GetInt("CurrentLevel"), 1);
}

TEST_F(BuildingCheckTest, QuietTimeAfterTheCountdownLosesOnceAndForGood) {
    auto* check = Check(5);
    check->secondsSinceLastDestroy = 1.0f;
    Steps(100);
    EXPECT_EQ(losses, 0) << "the timer runs only after StartCountdown";
    check->StartCountdown();
    // The 30 steps before the broken block and the 45 after it would together outlast the
    // one-second wait. No loss at that point proves the restart, and the loss falls between 45 and
    // 55 steps after the block.
    Steps(30);
    check->DoAction();  // a broken block restarts the wait
    EXPECT_EQ(check->CurrentTime(), 0.0f);
    Steps(45);
    EXPECT_EQ(losses, 0);
    Steps(10);
    EXPECT_EQ(losses, 1);
    EXPECT_TRUE(check->IsLost());
    // One block is already counted, so each further one gives at least 20 percent and would beat a
    // threshold of 0 if the attempt were still open.
    check->minimumPercentForWin = 0;
    for (int i = 0; i < 5; ++i)
        check->DoAction();
    EXPECT_TRUE(wins.empty()) << "a lost attempt cannot be won";
    Steps(100);
    EXPECT_EQ(losses, 1);
}

TEST_F(BuildingCheckTest, AVisualBreakLeavesStateAndEventsAlone) {
    DestructibleAttribute* d = Block({0, 0, 0});
    int announced = 0;
    d->modelDestroyed.AddListener(d, [&] { ++announced; });
    // Sits on the block's own entity and finds its DestructibleAttribute during the first frame,
    // so DoAction must wait for that frame. The second frame lets the removal of the intact parts
    // take effect.
    auto* visual = d->GetEntity().AddComponent<DestroyFracturedModel>();
    Frames(1);
    EXPECT_EQ(visual->destructible.TryGet(), d);
    visual->DoAction();
    Frames(1);
    EXPECT_FALSE(d->destroyed);
    EXPECT_EQ(announced, 0);
    EXPECT_FALSE(d->rigidbody);
    EXPECT_TRUE(d->fracturePrefab->ActiveSelf());
}

}  // namespace
}  // namespace ck::physics_toys::test
