// Many bodies leaving the world at once (merged items, a cleared level): whatever goes takes
// its pairs with it, and the world's list of moving bodies stays whole, each body knowing its
// own place in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/physics/physics_internal.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::test {
namespace {

using physics_detail::State;

class BodyRemovalTest : public PhysicsTest {
  protected:
    // The Bullet objects of the bodies still alive, and of the ground.
    std::set<const btCollisionObject*> Live(const std::vector<Entity*>& items) const {
        std::set<const btCollisionObject*> live{
            State(*ground->GetComponent<BoxCollider>()).object.get()};
        for (Entity* e : items) {
            if (e)
                live.insert(State(*e->GetComponent<Rigidbody>()).rb.get());
        }
        return live;
    }

    void ExpectWorldHolds(const std::vector<Entity*>& items) const {
        physics_detail::WorldImpl& w = physics_detail::World();
        const std::set<const btCollisionObject*> live = Live(items);
        // Every moving body once, at the place it knows.
        const btAlignedObjectArray<btRigidBody*>& moving = w.world.getNonStaticRigidBodies();
        std::set<const btCollisionObject*> seen;
        for (int i = 0; i < moving.size(); ++i) {
            EXPECT_TRUE(live.count(moving[i])) << "a body that left is still simulated";
            EXPECT_TRUE(seen.insert(moving[i]).second) << "a body is listed twice";
            EXPECT_EQ(moving[i]->getUserIndex3(), i);
        }
        for (const btCollisionObject* o : live) {
            if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY && !o->isStaticObject()) {
                EXPECT_TRUE(seen.count(o)) << "a moving body fell out of the list";
            }
        }
        // No pair keeps a body that left.
        const btBroadphasePairArray& pairs = w.pairCache.getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            EXPECT_TRUE(
                live.count(static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject)));
            EXPECT_TRUE(
                live.count(static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject)));
        }
    }

    Entity* ground = nullptr;
};

TEST_F(BodyRemovalTest, BodiesLeavingTogetherTakeTheirPairsAndKeepTheListWhole) {
    ground = Ground();
    // Rows of touching balls, some kinematic, some switched after they met.
    std::vector<Entity*> items;
    for (int i = 0; i < 60; ++i) {
        Entity* e = BodySphere("Ball", {(i / 2) * 0.9f, 0.5f, (i % 2) * 0.9f});
        e->GetComponent<Rigidbody>()->isKinematic = i % 7 == 3;
        items.push_back(e);
    }
    Steps(2);
    ASSERT_GT(physics_detail::World().pairCache.getNumOverlappingPairs(), 60);  // they do touch
    for (int i = 0; i < 60; i += 5)
        items[static_cast<std::size_t>(i)]->GetComponent<Rigidbody>()->isKinematic ^= true;
    Steps(1);
    ExpectWorldHolds(items);

    std::mt19937 random(11);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // A third of those left go in one tick, in no particular order.
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i])
                order.push_back(i);
        }
        std::shuffle(order.begin(), order.end(), random);
        order.resize(order.size() / 3);
        for (std::size_t i : order) {
            DestroyImmediate(items[i]);
            items[i] = nullptr;
        }
        ExpectWorldHolds(items);  // at once, before the next step
        Steps(1);
        ExpectWorldHolds(items);
    }
    // Newcomers take the places that were freed, and leave again cleanly.
    for (int i = 0; i < 10; ++i)
        items.push_back(BodySphere("Late", {i * 0.9f, 0.5f, 2.0f}));
    Steps(2);
    ExpectWorldHolds(items);
    for (Entity*& e : items) {
        if (e) {
            DestroyImmediate(e);
            e = nullptr;
        }
    }
    ExpectWorldHolds(items);
    EXPECT_EQ(physics_detail::World().world.getNonStaticRigidBodies().size(), 0);
    EXPECT_EQ(physics_detail::World().pairCache.getNumOverlappingPairs(), 0);
}

}  // namespace
}  // namespace ck::test
