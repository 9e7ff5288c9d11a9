// The broadphase pair cache that knows each proxy's partners: after any mix of objects
// arriving, moving and leaving, every proxy's partners are exactly the pairs the cache holds,
// and a leaving object takes all its pairs with it.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/physics_internal.hpp"

namespace ck::physics_detail {
namespace {

// A small broadphase without a physics world. The order of the members matters: the dispatcher
// takes the configuration's address and the broadphase the cache's, so both must be built first
// and destroyed later than their users.
struct Broadphase {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    PartnerPairCache cache;
    btDbvtBroadphase broadphase{&cache};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    // The returned reference stays valid while the vector grows, since each object has its own
    // allocation. It ends when that object is removed.
    btCollisionObject& Add(const btVector3& at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&box);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        btVector3 mn, mx;
        box.getAabb(o->getWorldTransform(), mn, mx);
        // Group 1 with a mask of all bits lets each object pair with every other, so overlap alone
        // decides. The proxy keeps a plain pointer to the object, which must therefore outlive it.
        o->setBroadphaseHandle(
            broadphase.createProxy(mn, mx, BOX_SHAPE_PROXYTYPE, o.get(), 1, -1, &dispatcher));
        objects.push_back(std::move(o));
        return *objects.back();
    }
    void Move(btCollisionObject& o, const btVector3& at) {
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        btVector3 mn, mx;
        box.getAabb(o.getWorldTransform(), mn, mx);
        // Changing the object's transform alone does not reach the broadphase; the proxy has to be
        // given the new box.
        broadphase.setAabb(o.getBroadphaseHandle(), mn, mx, &dispatcher);
    }
    // As the collision world takes an object out.
    void Remove(std::size_t index) {
        btCollisionObject& o = *objects[index];
        // The pairs go first, while the proxy they name still exists. Then the proxy is destroyed,
        // the handle cleared and the object freed. Later objects move down by one index.
        cache.cleanProxyFromPairs(o.getBroadphaseHandle(), &dispatcher);
        broadphase.destroyProxy(o.getBroadphaseHandle(), &dispatcher);
        o.setBroadphaseHandle(nullptr);
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Runs before the members are destroyed, so the cache, broadphase and dispatcher are still
    // there for each removal. Taking the last object each time avoids shifting the rest.
    ~Broadphase() {
        while (!objects.empty())
            Remove(objects.size() - 1);
    }

    // Compares every proxy's partners with the pairs themselves.
    void ExpectConsistent() {
        std::vector<const btBroadphaseProxy*> live;
        for (auto& o : objects)
            live.push_back(o->getBroadphaseHandle());
        const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            // No pair outlives either of its objects.
            EXPECT_NE(std::find(live.begin(), live.end(), pairs[i].m_pProxy0), live.end());
            EXPECT_NE(std::find(live.begin(), live.end(), pairs[i].m_pProxy1), live.end());
        }
        for (const btBroadphaseProxy* p : live) {
            // Counts the proxy's pairs the slow way, by scanning the whole list, so the result
            // does not depend on the partner records being checked.
            std::size_t held = 0;
            for (int i = 0; i < pairs.size(); ++i)
                held += (pairs[i].m_pProxy0 == p || pairs[i].m_pProxy1 == p) ? 1 : 0;
            EXPECT_EQ(cache.PartnerCount(p), held);
            std::size_t visited = 0;
            // Each partner visited must also be found as a pair by the cache's own lookup, so a
            // right count made of wrong partners still fails. The casts are needed because
            // findPair takes non-const proxies.
            cache.ForEachPartner(p, [&](const btBroadphaseProxy* other) {
                ++visited;
                EXPECT_NE(cache.findPair(const_cast<btBroadphaseProxy*>(p),
                                         const_cast<btBroadphaseProxy*>(other)),
                          nullptr);
            });
            EXPECT_EQ(visited, held);
        }
    }
};

TEST(PartnerPairCache, PartnersMatchThePairsThroughArrivalsMovesAndRemovals) {
    Broadphase b;
    // A fixed seed repeats the same sequence of actions on each run. Forty unit boxes with centres
    // in a 6 x 6 area are crowded enough to overlap.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-3.0f, 3.0f);
    for (int i = 0; i < 40; ++i)
        b.Add(btVector3(place(random), place(random), 0));
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        b.broadphase.calculateOverlappingPairs(&b.dispatcher);
        b.ExpectConsistent();
        // 0 removes, 1 moves and 2 adds. With no objects left, each action falls through to
        // adding, so the index is never taken modulo zero.
        const int action = static_cast<int>(random() % 3);
        if (action == 0 && !b.objects.empty()) {
            b.Remove(random() % b.objects.size());
        } else if (action == 1 && !b.objects.empty()) {
            b.Move(*b.objects[random() % b.objects.size()],
                   btVector3(place(random), place(random), 0));
        } else {
            b.Add(btVector3(place(random), place(random), 0));
        }
        b.ExpectConsistent();  // removals and moves between two steps too
    }
    // With no pairs at all, the checks above would pass without testing anything.
    EXPECT_GT(b.cache.getNumOverlappingPairs(), 0);  // the heap really overlapped
}

TEST(PartnerPairCache, ALeavingObjectTakesAllItsPairsAndItsSlotIsReused) {
    Broadphase b;
    btCollisionObject& hub = b.Add(btVector3(0, 0, 0));
    // Places six boxes at x = -0.8, 0 or 0.8 and y = 0 or 0.8. Each is less than one unit from the
    // hub on both axes, so all six overlap it; the last one, for example, lies at (0.8, 0.8).
    for (int i = 0; i < 6; ++i)
        b.Add(btVector3(0.8f * static_cast<float>(i % 3 - 1), 0.8f * static_cast<float>(i / 3), 0));
    b.broadphase.calculateOverlappingPairs(&b.dispatcher);
    ASSERT_EQ(b.cache.PartnerCount(hub.getBroadphaseHandle()), 6u);
    // The six also overlap one another, so the total is larger than 6 and only the difference
    // shows what the hub took with it.
    const int before = b.cache.getNumOverlappingPairs();
    // The hub was added first and so has index 0; its reference must not be used from here on. The
    // count is read before pairs are calculated again, so the removal itself has to drop them.
    b.Remove(0);
    EXPECT_EQ(b.cache.getNumOverlappingPairs(), before - 6);
    b.ExpectConsistent();
    // A newcomer at the same place pairs up afresh.
    btCollisionObject& again = b.Add(btVector3(0, 0, 0));
    b.broadphase.calculateOverlappingPairs(&b.dispatcher);
    // Partners left over from the removed hub would push this count above 6.
    EXPECT_EQ(b.cache.PartnerCount(again.getBroadphaseHandle()), 6u);
    b.ExpectConsistent();
}

}  // namespace
}  // namespace ck::physics_detail
