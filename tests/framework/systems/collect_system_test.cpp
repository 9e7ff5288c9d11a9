/*
 * Checks how a collect system counts coins, announces that none are left and becomes the instance
 * that refresh actions reach. Coins are usually made first, because the system gathers them when
 * Init or Refresh runs and not in between. The fixture routes the system's two events into the
 * inherited trace, so assertions can read their order there. Collecting through actions runs from
 * Collect to the coin's onCollected, then to RefreshCollectSystem, which refreshes the current
 * instance.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/errors.hpp"
#include "framework/actions/one_shot/collect.hpp"
#include "framework/systems/collect/collect_system.hpp"
#include "framework/systems/collect/refresh_collect_system.hpp"
#include "tests/framework/actions/action_test_support.hpp"

namespace ck::framework::test {
namespace {

using ::testing::ElementsAre;

class CollectSystemTest : public ActionTest {
  protected:
    // Sets the field directly, so a coin can start out collected without a call to SetCollected.
    CollectibleAttribute* MakeCoin(const std::string& name, bool collected = false) {
        auto* coin = Make(name)->AddComponent<CollectibleAttribute>();
        coin->collected = collected;
        return coin;
    }
    // A system as the scene would have it: its events wired before it wakes.
    CollectSystem* MakeSystem(const std::string& name = "collect", bool initOnAwake = true) {
        Entity* e = Make(name);
        // The entity is switched off so that adding the component does not wake the system. If it
        // woke here, initOnAwake would be set too late and the first refresh would raise its
        // events before anything listened.
        e->SetActive(false);
        auto* system = e->AddComponent<CollectSystem>();
        system->initOnAwake = initOnAwake;
        Note(system->onAllCollected, name + " all collected");
        Note(system->onRefresh, name + " refresh");
        e->SetActive(true);
        return system;
    }
};

TEST_F(CollectSystemTest, CountsWhatIsLeftAndAnnouncesTheEnd) {
    CollectibleAttribute* a = MakeCoin("a");
    CollectibleAttribute* b = MakeCoin("b");
    MakeCoin("done", true);
    CollectSystem* system = MakeSystem();
    EXPECT_THAT(trace, ElementsAre("collect refresh"));
    EXPECT_EQ(system->Collectibles().size(), 3u);
    ASSERT_EQ(system->NonCollected().size(), 2u);
    EXPECT_EQ(system->NonCollected()[0].TryGet(), a);
    EXPECT_EQ(system->NonCollected()[1].TryGet(), b);

    a->SetCollected(true);
    b->SetCollected(true);
    // Drops the refresh recorded when the system woke, leaving just the events of the explicit
    // call below.
    trace.clear();
    system->Refresh();
    EXPECT_TRUE(system->NonCollected().empty());
    EXPECT_THAT(trace, ElementsAre("collect all collected", "collect refresh"));
}

TEST_F(CollectSystemTest, ASceneWithNothingToCollectIsDoneAsSoonAsTheSystemIsCreated) {
    MakeCoin("done", true);
    MakeSystem();
    EXPECT_THAT(trace, ElementsAre("collect all collected", "collect refresh"));
}

TEST_F(CollectSystemTest, WiredCollectionsOfTheLastCoinFinishTheLevel) {
    CollectibleAttribute* a = MakeCoin("a");
    CollectibleAttribute* b = MakeCoin("b");
    MakeSystem();
    // The action is given no system; it finds the one to refresh through Instance().
    auto* refresh = Make("refresh")->AddComponent<RefreshCollectSystem>();
    for (CollectibleAttribute* coin : {a, b})
        Wire(coin->onCollected, refresh, "DoAction");
    auto* collect = Make("collector")->AddComponent<Collect>();
    trace.clear();

    collect->collectibleAttribute = a;
    collect->DoAction();
    EXPECT_THAT(trace, ElementsAre("collect refresh"));
    collect->collectibleAttribute = b;
    collect->DoAction();
    // The trace was not cleared between the coins, so the first entry is still a's. Coin b adds
    // the other two, with the completion event ahead of the refresh event.
    EXPECT_THAT(trace, ElementsAre("collect refresh", "collect all collected", "collect refresh"));
}

TEST_F(CollectSystemTest, RefreshSeesOnlyActiveEntitiesAndReplacesTheList) {
    MakeCoin("a");
    CollectibleAttribute* hidden = MakeCoin("hidden");
    hidden->GetEntity().SetActive(false);
    CollectSystem* system = MakeSystem();
    EXPECT_EQ(system->Collectibles().size(), 1u);

    CollectibleAttribute* late = MakeCoin("late");  // unseen until the next Refresh
    EXPECT_EQ(system->Collectibles().size(), 1u);
    hidden->GetEntity().SetActive(true);
    system->Refresh();
    ASSERT_EQ(system->Collectibles().size(), 3u);
    // Coin late stays last although hidden was switched back on after late was made.
    EXPECT_EQ(system->Collectibles()[2].TryGet(), late);
}

TEST_F(CollectSystemTest, TheSystemInitialisedLastIsTheInstance) {
    MakeCoin("a");
    CollectSystem* first = MakeSystem("first");
    CollectSystem* second = MakeSystem("second");
    EXPECT_EQ(CollectSystem::Instance().TryGet(), second);
    // A second Init on a living system takes the instance back from the other one.
    first->Init();
    EXPECT_EQ(CollectSystem::Instance().TryGet(), first);
    trace.clear();
    Make("refresh")->AddComponent<RefreshCollectSystem>()->DoAction();
    EXPECT_THAT(trace, ElementsAre("first refresh"));
}

TEST_F(CollectSystemTest, WithInitOnAwakeOffNothingRunsUntilInit) {
    MakeCoin("done", true);
    CollectSystem* system = MakeSystem("collect", false);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(system->Collectibles().empty());
    system->Init();
    EXPECT_THAT(trace, ElementsAre("collect all collected", "collect refresh"));
}

TEST_F(CollectSystemTest, RefreshWithoutAnyLiveSystemIsAMissingReference) {
    // Whatever an earlier engine left behind is gone with it.
    auto* refresh = Make("refresh")->AddComponent<RefreshCollectSystem>();
    Note(refresh->onAction, "onAction");
    EXPECT_FALSE(CollectSystem::Instance());
    EXPECT_THROW(refresh->DoAction(), MissingReferenceError);

    CollectSystem* system = MakeSystem();
    DestroyImmediate(&system->GetEntity());
    EXPECT_THROW(refresh->DoAction(), MissingReferenceError);
    // With no coins, the waking system gives both entries; neither failed DoAction raised
    // onAction.
    EXPECT_THAT(trace, ElementsAre("collect all collected", "collect refresh"));
}

}  // namespace
}  // namespace ck::framework::test
