// Flick merge: the flick push, pairs resolved once per physics tick, growth by level, and
// respawning at the active spawn points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/attributes/common/contact_attributes.hpp"
#include "framework/attributes/common/settings_attributes.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"
#include "games/flick_merge/actions/flick_actions.hpp"
#include "games/flick_merge/systems/merge_system.hpp"
#include "games/flick_merge/systems/respawn_system.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::flick_merge::test {
namespace {

using drag_merge::MergeAttribute;

// Builds its items and merge system in code, so each test decides the levels, the positions and
// whether pairs are resolved by the running loop or by hand.
class FlickMergeTest : public ck::test::EngineTest {
  protected:
    // A fixed seed makes any random draw during a test come out the same on every run.
    void SetUp() override { Random::InitState(2); }

    // An item of `level` at `at`: merge attribute, collidable with a body, and the
    // ResolveCollision / ChangeGameItemScale wiring its template carries.
    MergeAttribute* Item(int level, const Vector3& at) {
        // The level and the links between the components are set inside the batch, so they are in
        // place before EndBatch closes it.
        scene().BeginBatch();
        Entity* e = Make("Item");
        e->GetTransform().SetPosition(at);
        e->AddComponent<SphereCollider>();
        e->AddComponent<Rigidbody>()->useGravity = false;
        auto* merge = e->AddComponent<MergeAttribute>();
        merge->level = level;
        auto* collidable = e->AddComponent<framework::CollidableAttribute>();
        auto* resolve = e->AddComponent<ResolveCollision>();
        resolve->mergeAttribute = merge;
        auto* scale = e->AddComponent<ChangeGameItemScale>();
        scale->mergeAttribute = merge;
        scene().EndBatch();
        // Both items of a touching pair carry this listener, so one contact can be reported in
        // both orders, (a, b) and (b, a). The merge system has to cope with the second report,
        // which the table test below checks.
        collidable->onCollisionEnter.AddListener(
            resolve, [resolve](const Collision& c) { resolve->DoAction(c); });
        // Added after the starting level is set, so only later level changes reach the scale
        // action through it. A freshly made item keeps the scale it was created with.
        merge->onLevelChange.AddListener(scale, [scale] { scale->DoAction(); });
        return merge;
    }
    // With `resolveEveryTick` the loop component drains the queued pairs while frames run. Without
    // it they stay in `collisionsList` until the test calls ResolveCollisionsList, which lets a
    // test look at the queue or at one single pass.
    MergeSystem* Merger(bool resolveEveryTick = true) {
        Entity* e = Make("Merge System");
        auto* system = e->AddComponent<MergeSystem>();
        if (resolveEveryTick) {
            auto* loop = e->AddComponent<ResolveCollisionList>();
            loop->mergeSystem = system;
            loop->StartAction();
        }
        return system;
    }
};

// The full path with real physics: contact, queued pair, loop, merge. At speed 3 the first item
// covers up to 1.2 units in the 0.4 s run, the whole horizontal distance between the centres.
TEST_F(FlickMergeTest, TwoLevelThreesTouchingBecomeOneLevelFourAtTheirMidpoint) {
    MergeSystem* system = Merger();
    MergeAttribute* a = Item(3, {-0.6f, 0, 0});
    MergeAttribute* b = Item(3, {0.6f, 0.2f, 0});
    // One of the two entities is destroyed during the run, so the raw pointers must not be used
    // afterwards. The Refs tell which one is left.
    const Ref<MergeAttribute> ra(a), rb(b);
    a->GetEntity().GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
    Frames(20, 0.02f);
    // Holds only when one is alive and the other is gone: with both alive it compares true with
    // false, with both gone false with true.
    ASSERT_EQ(ra.TryGet() != nullptr, !rb) << "exactly one survives";
    MergeAttribute* survivor = ra ? ra.TryGet() : rb.TryGet();
    EXPECT_EQ(survivor->level, 4);
    EXPECT_NEAR(survivor->GetTransform().LocalScale().x, 1.6f, 1e-5f);
    const float y = survivor->GetTransform().Position().y;
    EXPECT_TRUE(y > -0.05f && y < 0.25f) << "midway between the two, not where either was: " << y;
    EXPECT_TRUE(system->collisionsList.empty());
}

// Feeds pairs in by hand to pin down the rules of one pass: only equal levels merge, the first
// item of the pair survives, and a pair naming a removed item is skipped.
TEST_F(FlickMergeTest, PairsResolveInOrderOncePerPass) {
    struct Case {
        std::string name;
        std::vector<int> levels;
        std::vector<std::pair<int, int>> pairs;  // indices, in the order contacts came
        std::vector<int> after;                  // levels left (-1: gone)
    };
    // Trace of the three level-1 items: (0, 1) raises item 0 to level 2 and removes item 1, so (1,
    // 0) is void. At (0, 2) the levels are 2 and 1, and the last two pairs name the removed item
    // 1. That leaves {2, gone, 1}.
    const std::vector<Case> cases = {
        {"2 + 3 does nothing", {2, 3}, {{0, 1}, {1, 0}}, {2, 3}},
        {"3 + 3 both orders", {3, 3}, {{0, 1}, {1, 0}}, {4, -1}},
        {"the other order keeps the other", {3, 3}, {{1, 0}, {0, 1}}, {-1, 4}},
        {"three level-1s in one tick",
         {1, 1, 1},
         {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}},
         {2, -1, 1}},
        {"two pairs", {1, 1, 5, 5}, {{0, 1}, {2, 3}}, {2, -1, 6, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergeSystem* system = Merger(false);
        // Comes before the pairs are added: AddPairStatic takes no system argument and has to find
        // an initialised one through static state.
        system->Init();
        std::vector<Ref<MergeAttribute>> items;
        // Items stand 4 units apart and no frame runs in this test, so the only pairs are those
        // from the table.
        for (std::size_t i = 0; i < c.levels.size(); ++i)
            items.emplace_back(Item(c.levels[i], {static_cast<float>(i) * 4.0f, 0, 0}));
        for (auto [x, y] : c.pairs)
            MergeSystem::AddPairStatic(items[x], items[y]);
        system->ResolveCollisionsList();
        EXPECT_TRUE(system->collisionsList.empty());
        for (std::size_t i = 0; i < items.size(); ++i) {
            // No frame has passed since the pass, so a removed item must already be gone here, not
            // merely marked for the end of the frame.
            if (c.after[i] < 0) {
                EXPECT_FALSE(items[i]) << i << " was removed at once";
            } else {
                ASSERT_TRUE(items[i]) << i;
                EXPECT_EQ(items[i]->level, c.after[i]) << i;
            }
        }
        // The next case builds its own items and system in the same scene, so the survivors and
        // this system are cleared away first.
        for (const Ref<MergeAttribute>& r : items) {
            if (r)
                DestroyImmediate(&r->GetEntity());
        }
        DestroyImmediate(&system->GetEntity());
    }
}

TEST_F(FlickMergeTest, TheSurvivorMovesToTheMidpointAndGrowsWithItsLevel) {
    MergeSystem* system = Merger(false);
    MergeAttribute* a = Item(5, {0, 0, 0});
    MergeAttribute* b = Item(5, {4, 2, 0});
    // `a` comes first in the pair, so it is the one that stays and can be read through its raw
    // pointer after the pass.
    MergeSystem::AddPairStatic(CollisionPair(a, b));
    system->ResolveCollisionsList();
    EXPECT_EQ(a->GetTransform().Position(), Vector3(2, 1, 0));
    EXPECT_EQ(a->level, 6);
    EXPECT_FLOAT_EQ(a->GetTransform().LocalScale().x, 2.0f);
}

// The level 2 item has a level 3 item on one side and a wall without a merge attribute on the
// other. As no loop drains the queue, an empty list means that no pair was ever queued, not that
// one was resolved.
TEST_F(FlickMergeTest, ContactsWithOtherLevelsOrNonItemsMakeNoPair) {
    MergeSystem* system = Merger(false);
    MergeAttribute* a = Item(2, {0, 0, 0});
    MergeAttribute* b = Item(3, {0.9f, 0, 0});
    Entity* wall = Make("Wall");
    wall->GetTransform().SetPosition({-0.9f, 0, 0});
    wall->AddComponent<BoxCollider>();
    Frames(3, 0.02f);
    EXPECT_TRUE(system->collisionsList.empty());
    EXPECT_EQ(a->level, 2);
    EXPECT_EQ(b->level, 3);
}

// No system is made here. The test would also fail if one from an earlier test could still be
// reached through the static access.
TEST_F(FlickMergeTest, TheStaticOperationsNeedAnInitialisedSystem) {
    MergeAttribute* a = Item(1, {0, 0, 0});
    EXPECT_THROW(MergeSystem::AddPairStatic(a, a), MissingReferenceError);
    EXPECT_THROW(RespawnSystem::SpawnStatic(), MissingReferenceError);
}

TEST_F(FlickMergeTest, AFlickPushesAwayFromTheFingersWayAndMakesTheBodyDynamic) {
    struct Case {
        Vector2 down, up;
        Vector3 direction;  // of the push, (0) for none
    };
    const std::vector<Case> cases = {
        {{300, 300}, {300, 300}, {0, 0, 0}},   // a zero flick
        {{300, 300}, {400, 300}, {-1, 0, 0}},  // to the right: toward -x
        {{300, 300}, {300, 420}, {0, 0, -1}},  // up: toward -z
        {{300, 300}, {250, 250}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.up.x) + "," + ::testing::PrintToString(c.up.y));
        scene().BeginBatch();
        Entity* e = Make("Item");
        e->AddComponent<SphereCollider>();
        auto* body = e->AddComponent<Rigidbody>();
        // Starts kinematic so that the check after DoAction proves the flick itself releases the
        // body, even when its length is zero.
        body->isKinematic = true;
        body->useGravity = false;
        auto* drag = e->AddComponent<drag_merge::DraggableAttribute>();
        auto* collidable = e->AddComponent<framework::CollidableAttribute>();
        auto* flick = e->AddComponent<AddDirectionForceToRigidbody>();
        flick->draggableAttribute = drag;
        flick->collidableAttribute = collidable;
        scene().EndBatch();
        PointerEventData press;
        press.pointerId = 0;
        press.position = press.pressPosition = c.down;
        drag->OnPointerDown(press);
        // The copy keeps `pressPosition` at the point of the press. Only `position` moves, and the
        // difference between the two is the flick.
        PointerEventData release = press;
        release.position = c.up;
        drag->OnPointerUp(release);
        flick->DoAction();
        EXPECT_FALSE(body->isKinematic);
        Frames(1, 0.02f);
        const Vector3 v = body->Velocity();
        // Press minus release, so the push runs against the finger; screen y becomes world z. For
        // the flick from (300, 300) to (400, 300) this is (-100, 0), giving v.x = -100 × 3 × 0.02
        // = -6.
        const Vector2 d = c.down - c.up;
        // Force (d.x, 0, d.y) × 3 over one step of 0.02 s on a mass of 1.
        EXPECT_NEAR(v.x, d.x * 3.0f * 0.02f, 1e-3f);
        EXPECT_NEAR(v.z, d.y * 3.0f * 0.02f, 1e-3f);
        EXPECT_NEAR(v.y, 0.0f, 1e-4f);
        // The zero flick has no direction to compare: its dot product would be 0 and fail the
        // strict check.
        if (glm::length(c.direction) > 0) {
            EXPECT_GT(glm::dot(v, c.direction), 0.0f);
        }
        DestroyImmediate(e);
    }
}

TEST_F(FlickMergeTest, ASpawnRequestClonesOnceAtEachActivePointAfterTheDelay) {
    // The prefab lives in the template scene, apart from the scene the clones are spawned into.
    Entity* prefab = engine.TemplateScene().CreateEntity("Ball");
    std::vector<framework::SpawnPointAttribute*> points;
    for (int i = 0; i < 3; ++i) {
        Entity* e = Make("Point " + std::to_string(i));
        e->GetTransform().SetPosition({static_cast<float>(i) * 2.0f, 1, 0});
        auto* p = e->AddComponent<framework::SpawnPointAttribute>();
        p->prefabToSpawn = prefab;
        points.push_back(p);
    }
    auto* system = Make("Respawn")->AddComponent<RespawnSystem>();
    ASSERT_EQ(system->SpawnPoints().size(), 3u);
    // Switched off after the system has listed all three points, so the flag has to be honoured
    // when spawning, not only when the points are gathered.
    points[1]->active = false;
    std::vector<Entity*> spawned;
    system->onSpawn.AddListener(system,
                                [&](const Ref<Entity>& e) { spawned.push_back(e.TryGet()); });
    // The request is given no link to the respawn system; it has to find it by itself.
    auto* request = Make("Spawn Item")->AddComponent<SpawnItem>();
    request->DoAction();
    Frames(55);
    EXPECT_TRUE(spawned.empty()) << "not before a second";
    Frames(10);
    ASSERT_EQ(spawned.size(), 2u);
    // Clones come in the order of the points and hang below them. The second belongs to point 2,
    // at x = 2 × 2 = 4, because point 1 is skipped.
    EXPECT_EQ(spawned[0]->GetTransform().Parent(), &points[0]->GetEntity().GetTransform());
    EXPECT_EQ(spawned[1]->GetTransform().Parent(), &points[2]->GetEntity().GetTransform());
    EXPECT_EQ(spawned[1]->GetTransform().Position(), Vector3(4, 1, 0));
    EXPECT_EQ(points[1]->GetEntity().GetTransform().ChildCount(), 0);
}

}  // namespace
}  // namespace ck::flick_merge::test
