/*
 * Checks that condition components pick the right branch and then raise their general action
 * event. Tests attach labelled listeners to a condition's events, call DoAction directly or
 * through a wired event, and compare the trace, where both content and order count. The contact
 * tests vary what the other entity carries, while the launch tests redirect the data folder so
 * that the stored flag starts out absent and can be followed across a closed and reopened store.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/errors.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "framework/actions/conditions/check_is_first_launch.hpp"
#include "framework/actions/conditions/player_contact_conditions.hpp"
#include "framework/actions/one_shot/change_first_launch_state.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "tests/framework/actions/action_test_support.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::framework::test {
namespace {

using ::testing::ElementsAre;

// --- Contacts with the player ---

enum class Other { Player, Plain, PlayerAttributeDestroyed };

// Runs its cases against an entity that has the player attribute, one that never had it, and one
// that had it and lost it. The last must count as plain, so a condition may not rely on an
// attribute that has been destroyed.
class PlayerContactTest : public ActionTest, public ::testing::WithParamInterface<Other> {
  protected:
    // The other side of the contact, with its collider on the entity itself.
    BoxCollider* MakeOther() {
        Entity* e = Make("other");
        auto* collider = e->AddComponent<BoxCollider>();
        if (GetParam() != Other::Plain) {
            auto* player = e->AddComponent<PlayerAttribute>();
            if (GetParam() == Other::PlayerAttributeDestroyed)
                DestroyImmediate(player);
        }
        return collider;
    }
    bool ExpectPlayer() const { return GetParam() == Other::Player; }
};

// ElementsAre matches the whole trace, so firing both branches, firing one twice, or raising
// onAction before the branch would fail.
TEST_P(PlayerContactTest, CollisionConditionInvokesExactlyOneBranchThenOnAction) {
    BoxCollider* other = MakeOther();
    Entity* self = Make("self");
    auto* condition = self->AddComponent<CheckIfCollideWithPlayer>();
    Note(condition->collideWithPlayer, "player");
    Note(condition->collideWithOther, "other");
    Note(condition->onAction, "onAction");

    Collision collision;
    collision.collider = other;
    // A Collision carries the entity beside the collider; both are filled in here to describe the
    // same object.
    collision.entity = &other->GetEntity();
    condition->DoAction(collision);
    EXPECT_THAT(trace, ElementsAre(ExpectPlayer() ? "player" : "other", "onAction"));
}

TEST_P(PlayerContactTest, TriggerConditionLooksAtTheOtherCollidersEntity) {
    BoxCollider* other = MakeOther();
    Entity* self = Make("self");
    // Without this, a condition that looked at its own entity by mistake could still pass the
    // cases with a player on the other side.
    self->AddComponent<PlayerAttribute>();  // its own attribute never counts
    auto* condition = self->AddComponent<CheckIfTriggerWithPlayer>();
    Note(condition->triggerWithPlayer, "player");
    Note(condition->triggerWithOther, "other");
    Note(condition->onAction, "onAction");

    condition->DoAction(Ref<Collider>(other));
    EXPECT_THAT(trace, ElementsAre(ExpectPlayer() ? "player" : "other", "onAction"));
}

INSTANTIATE_TEST_SUITE_P(Others, PlayerContactTest,
                         ::testing::Values(Other::Player, Other::Plain,
                                           Other::PlayerAttributeDestroyed));

TEST_F(ActionTest, ACollisionWhoseColliderIsGoneFailsTheChain) {
    auto* condition = Make("self")->AddComponent<CheckIfCollideWithPlayer>();
    Note(condition->collideWithPlayer, "player");
    Note(condition->collideWithOther, "other");
    Note(condition->onAction, "onAction");
    Entity* other = Make("other");
    Collision collision;
    collision.collider = other->AddComponent<BoxCollider>();
    // Destroying the entity takes its collider along, leaving the collision with a reference to a
    // destroyed object. DoAction must throw before any of the three events is raised, which the
    // empty trace confirms.
    DestroyImmediate(other);
    EXPECT_THROW(condition->DoAction(collision), MissingReferenceError);
    EXPECT_TRUE(trace.empty());
}

TEST_F(ActionTest, TriggerConditionsWireToATypedColliderEvent) {
    auto* condition = Make("self")->AddComponent<CheckIfTriggerWithPlayer>();
    Note(condition->triggerWithPlayer, "player");
    WiredEventCollider event;
    // Argument mode Event passes the invoked collider on to DoAction; the helper's default mode,
    // None, would not forward it.
    Wire(event, condition, "DoAction", ListenerArgument::Event);
    Entity* player = Make("player");
    player->AddComponent<PlayerAttribute>();
    event.Invoke(Ref<Collider>(player->AddComponent<BoxCollider>()));
    EXPECT_THAT(trace, ElementsAre("player"));
}

// --- First launch ---

class FirstLaunchTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        // Must come before anything opens the default preference store, so that the flag is read
        // and written in the scratch folder.
        DataFolder::SetOverride(folder.Path());
    }
    void TearDown() override {
        // Closes the store while the override still stands, so that the next test does not go on
        // using one opened in this folder. The folder itself is a member and is destroyed only
        // after TearDown.
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
    }
    CheckIsFirstLaunch* MakeCheck() {
        auto* check = Make("check")->AddComponent<CheckIsFirstLaunch>();
        Note(check->onFirstLaunch, "first");
        Note(check->onOtherLaunch, "other");
        Note(check->onAction, "onAction");
        return check;
    }
    ck::testing::ScratchFolder folder;
};

TEST_F(FirstLaunchTest, AFreshInstallTakesTheFirstLaunchBranch) {
    // Nothing has been stored yet, and a missing flag counts as a first launch.
    MakeCheck()->DoAction();
    EXPECT_THAT(trace, ElementsAre("first", "onAction"));
}

TEST_F(FirstLaunchTest, ChangeFirstLaunchStateSwitchesTheBranchAndPersists) {
    CheckIsFirstLaunch* check = MakeCheck();
    auto* change = Make("change")->AddComponent<ChangeFirstLaunchState>();
    change->DoAction();  // the default: no longer the first launch
    // The stored number runs opposite to the key's name: 1 means the first launch is over, and 0
    // means it is still to come.
    EXPECT_EQ(PreferenceStore::Default().GetInt("firstLaunch"), 1);
    check->DoAction();
    EXPECT_THAT(trace, ElementsAre("other", "onAction"));

    // The flag lives in the store, not in the component: a new run sees it.
    PreferenceStore::CloseDefault();
    // Drops the earlier entries, since the matcher compares the whole trace. The same `check` is
    // used again, so the repeated "other" has to come from the reopened store.
    trace.clear();
    check->DoAction();
    EXPECT_THAT(trace, ElementsAre("other", "onAction"));

    // Setting the state back to true writes 0 rather than removing the key, and the condition must
    // treat that like a missing flag.
    change->firstLaunchState = true;
    change->DoAction();
    EXPECT_EQ(PreferenceStore::Default().GetInt("firstLaunch"), 0);
    trace.clear();
    check->DoAction();
    EXPECT_THAT(trace, ElementsAre("first", "onAction"));
}

}  // namespace
}  // namespace ck::framework::test
