// Health and energy pools, the enemy's attack, hits from items and self-destroying items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/errors.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/rect_transform.hpp"
#include "games/match3/battle/battle_actions.hpp"
#include "games/match3/presentation/item_attribute.hpp"
#include "tests/games/match3/match3_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::match3::test {
namespace {

using ::testing::ElementsAre;

// Listeners made by the helpers write into one shared log, so a test can compare which events
// fired and also their order.
class BattleTest : public Match3Test {
  protected:
    // Sets current health by hand next to the maximum, where the Boss test below gets the same
    // filling from waking up. The listeners write "die" and "change" into the log.
    HealthAttribute& Health(float max = 10) {
        Entity* e = Make("Enemy");
        auto* h = e->AddComponent<HealthAttribute>();
        h->maxHealth = max;
        h->currentHealth = max;
        h->onDie.AddListener([this] { events.push_back("die"); });
        h->onChange.AddListener([this] { events.push_back("change"); });
        return *h;
    }
    // Keeps the component's default maximum, which the tests below show to be 4.
    EnergyAttribute& Energy() {
        auto* en = Make("Energy")->AddComponent<EnergyAttribute>();
        en->onEnergyFull.AddListener([this] { events.push_back("full"); });
        en->onAddEnergy.AddListener([this] { events.push_back("add"); });
        en->onWithdraw.AddListener([this] { events.push_back("withdraw"); });
        return *en;
    }
    std::vector<std::string> events;
};

// One hit: the health before it, the damage, the health expected after it and the exact event
// sequence.
struct DamageCase {
    const char* name;
    float health;
    float damage;
    float expected;
    std::vector<std::string> events;
};

class HealthTest : public BattleTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(HealthTest, ApplyDamageClampsAtZeroAndAnnounces) {
    const DamageCase& c = GetParam();
    HealthAttribute& h = Health();
    // Written straight to the field, so nothing is logged before the hit itself.
    h.currentHealth = c.health;
    h.ApplyDamage(c.damage);
    EXPECT_FLOAT_EQ(h.currentHealth, c.expected);
    EXPECT_EQ(events, c.events);
}

// Death depends on the result, not on crossing zero: 2 - 3 is clamped to 0 and dies, and 0 - 0
// dies again. "die" comes before "change". There is no upper clamp: 10 - (-2.5) gives 12.5 over a
// maximum of 10. The names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Hits, HealthTest,
    ::testing::Values(DamageCase{"Ordinary", 10, 1, 9, {"change"}},
                      DamageCase{"OverkillLeavesZero", 2, 3, 0, {"die", "change"}},
                      DamageCase{"ExactlyToZero", 1, 1, 0, {"die", "change"}},
                      DamageCase{"ZeroOnZeroDiesAgain", 0, 0, 0, {"die", "change"}},
                      DamageCase{"NegativeHealsPastTheMaximum", 10, -2.5f, 12.5f, {"change"}},
                      DamageCase{"ZeroOnLiving", 4, 0, 4, {"change"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleTest, HealthStartsFullWithTheAuthoredMaximum) {
    Entity* e = Make("Boss");
    // Inactive while the component is added, so that it does not wake before the maximum of 30 is
    // set.
    e->SetActive(false);
    auto* h = e->AddComponent<HealthAttribute>();
    h->maxHealth = 30;
    e->SetActive(true);  // created: awake with the authored values in place
    EXPECT_FLOAT_EQ(h->currentHealth, 30.0f);
    HealthAttribute& fresh = Health();  // the default: ten hits of one defeat it
    for (int i = 0; i < 10; ++i)
        fresh.ApplyDamage(1);
    EXPECT_FLOAT_EQ(fresh.currentHealth, 0.0f);
}

TEST_F(BattleTest, EnergyFillsInStepsAndAnnouncesFullBeforeAdd) {
    EnergyAttribute& en = Energy();
    for (int i = 0; i < 3; ++i)
        en.AddEnergy(1);
    EXPECT_THAT(events, ElementsAre("add", "add", "add"));
    events.clear();
    // The fourth unit reaches the maximum, and "full" is announced before "add".
    en.AddEnergy(1);
    EXPECT_THAT(events, ElementsAre("full", "add"));
    events.clear();
    // Adding to a full bar leaves it at 4 but announces "full" again, so a listener must expect
    // repeats.
    en.AddEnergy(1);
    EXPECT_FLOAT_EQ(en.currentEnergy, 4.0f);
    EXPECT_THAT(events, ElementsAre("full", "add"));
}

// Unlike negative damage, which heals, a negative amount of energy is ignored and nothing is
// announced.
TEST_F(BattleTest, NothingOrLessAddsNoEnergy) {
    EnergyAttribute& en = Energy();
    en.AddEnergy(0);
    en.AddEnergy(-1);
    EXPECT_FLOAT_EQ(en.currentEnergy, 0.0f);
    EXPECT_TRUE(events.empty());
}

TEST_F(BattleTest, WithdrawingMoreThanStoredDoesNothingButWithdrawAllAlwaysEmpties) {
    EnergyAttribute& en = Energy();
    en.AddEnergy(4);
    // Drops the "full" and "add" from filling the bar, so that only withdrawals are compared.
    events.clear();
    // Asking for 5 out of 4 is refused as a whole: the bar is not emptied and no event fires. The
    // three events at the end come from the 1.5 and the two WithdrawAll calls.
    en.WithdrawEnergy(5);
    EXPECT_FLOAT_EQ(en.currentEnergy, 4.0f);
    EXPECT_TRUE(events.empty());
    en.WithdrawEnergy(1.5f);
    EXPECT_FLOAT_EQ(en.currentEnergy, 2.5f);
    en.WithdrawAll();
    EXPECT_FLOAT_EQ(en.currentEnergy, 0.0f);
    en.WithdrawAll();  // already empty: still announced
    EXPECT_THAT(events, ElementsAre("withdraw", "withdraw", "withdraw"));
}

// Two attacks 0.5 s apart each get their own follow-up; the second neither cancels nor restarts
// the wait of the first.
TEST_F(BattleTest, TheFollowUpComesTheDelayAfterEachAttack) {
    auto* attack = Make("Enemy")->AddComponent<EnemyAttackAction>();
    attack->onAttack.AddListener([this] { events.push_back("attack"); });
    attack->afterAttack.AddListener([this] { events.push_back("after"); });
    attack->Attack();
    EXPECT_THAT(events, ElementsAre("attack"));
    Frames(25, 0.02f);  // 0.5 s
    attack->Attack();   // overlapping: its own wait
    Frames(26, 0.02f);  // 1.02 s
    EXPECT_THAT(events, ElementsAre("attack", "attack", "after"));
    // 76 frames in all, 1.52 s. That is 1.02 s after the second attack, the same wait after which
    // the first follow-up had been seen.
    Frames(25, 0.02f);
    EXPECT_THAT(events, ElementsAre("attack", "attack", "after", "after"));
}

TEST_F(BattleTest, ReceiveTakesTheDealersDamageAndIgnoresOthers) {
    HealthAttribute& h = Health();
    auto* receive = h.GetEntity().AddComponent<ReceiveDamageAction>();
    std::vector<Entity*> received;
    receive->onReceiveDamage.AddListener(
        [&](const Ref<Entity>& e) { received.push_back(e.TryGet()); });
    Frames(1);  // finds its health on the first frame
    Entity* gem = Make("Gem");
    gem->AddComponent<DamageDealerAttribute>()->damage = 2.5f;
    Entity* rock = Make("Rock");
    receive->Receive(gem);
    // The rock has no damage dealer and the last reference is empty. Both are passed over without
    // a throw or an event, so health is 10 - 2.5 = 7.5 and only the gem is reported.
    receive->Receive(rock);
    receive->Receive(Ref<Entity>());
    EXPECT_FLOAT_EQ(h.currentHealth, 7.5f);
    EXPECT_THAT(received, ElementsAre(gem));
    EXPECT_THAT(events, ElementsAre("change"));
}

// The fraction goes into the x scale: 7.5 of 10 health gives 0.75, 1 of 4 energy gives 0.25. Both
// presenters drive the same rect, one after the other, so each check reads the latest write.
TEST_F(BattleTest, BarsShowTheFractionAsHorizontalScale) {
    HealthAttribute& h = Health();
    h.currentHealth = 7.5f;
    Entity* bar = Make("Bar");
    auto* rect = bar->AddComponent<RectTransform>();
    auto* hp = Make("Health Bar")->AddComponent<HealthPresenter>();
    hp->healthAttribute = &h;
    hp->value = rect;
    Frames(1);  // runs once on its first frame
    EXPECT_VEC_NEAR(bar->GetTransform().LocalScale(), Vector3(0.75f, 1, 1), 1e-6f);

    EnergyAttribute& en = Energy();
    auto* ep = Make("Energy Bar")->AddComponent<EnergyPresenter>();
    ep->energyAttribute = &en;
    ep->value = rect;
    en.AddEnergy(1);
    // Called by hand, as no frame runs after the energy presenter is made.
    ep->UpdateValue();
    EXPECT_VEC_NEAR(bar->GetTransform().LocalScale(), Vector3(0.25f, 1, 1), 1e-6f);
    en.maxEnergy = 0;  // a bad maximum shows an empty bar rather than a broken one
    ep->UpdateValue();
    EXPECT_VEC_NEAR(bar->GetTransform().LocalScale(), Vector3(0, 1, 1), 1e-6f);
}

TEST_F(BattleTest, AnItemEnteringTheTriggerIsAnnouncedOthersAreNot) {
    Entity* enemy = Make("Enemy");
    auto* box = enemy->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // Four wide, so it reaches from x = -2 to 2 and holds the gem at -1 and the rock at 1 side by
    // side without their touching.
    box->size = {4, 1, 1};
    enemy->AddComponent<Rigidbody>()->isKinematic = true;
    auto* trigger = enemy->AddComponent<OnTriggerWithItem>();
    std::vector<std::string> entered;
    trigger->onTrigger.AddListener(
        [&](const Ref<Entity>& e) { entered.push_back(std::string(e->GetName())); });
    Entity* gem = Make("Gem");
    gem->AddComponent<ItemAttribute>();
    gem->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    gem->GetTransform().SetPosition({-1, -3, 0});
    Entity* rock = Make("Rock");
    rock->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    rock->GetTransform().SetPosition({1, -3, 0});
    // At y = -3 both are well below the box, which ends at -0.5, so nothing may be announced yet.
    Frames(2, 0.02f);
    EXPECT_TRUE(entered.empty());
    gem->GetTransform().SetPosition({-1, 0, 0});
    rock->GetTransform().SetPosition({1, 0, 0});
    // Positions were set directly; these steps let physics notice the new overlaps. Both objects
    // are now inside, and only the one with an ItemAttribute counts.
    Frames(3, 0.02f);
    EXPECT_THAT(entered, ElementsAre("Gem"));
}

TEST_F(BattleTest, SelfDestroyLeavesTheEffectAndAnnouncesAfterwards) {
    Entity* parent = Make("Board");
    Entity* item = Make("Item", &parent->GetTransform());
    item->GetTransform().SetPosition({1, 2, 3});
    auto* self = item->AddComponent<SelfDestroyAction>();
    self->vfxPrefab = Make("Puff");
    self->prefabScale = {0.5f, 0.5f, 0.5f};
    bool pendingAtEvent = false;
    // Reads the state from inside the event, which proves that the item was already marked for
    // destruction when listeners ran.
    self->onSelfDestroy.AddListener([&] { pendingAtEvent = item->IsDestroyPending(); });
    Frames(1);
    Ref<Entity> ref(item);
    self->SelfDestroy();
    EXPECT_TRUE(pendingAtEvent);
    // The item is only marked, so it still counts as child 0. The effect is child 1, a sibling at
    // the item's position with `prefabScale`, and therefore does not disappear with the item.
    ASSERT_EQ(parent->GetTransform().ChildCount(), 2);
    EXPECT_VEC_NEAR(parent->GetTransform().GetChild(1)->Position(), Vector3(1, 2, 3), 1e-5f);
    EXPECT_VEC_NEAR(parent->GetTransform().GetChild(1)->LocalScale(), Vector3(0.5f), 1e-6f);
    Frames(1);
    EXPECT_FALSE(ref.Alive());
}

// The countdown runs 3 s from the first call. Had the second call at 2 s restarted it, the item
// would live until 5 s; had it cut it short, the check at 2.98 s would fail. The single
// announcement also rules out a second countdown.
TEST_F(BattleTest, ASecondCallNeitherShortensNorExtendsTheCountdown) {
    Entity* item = Make("Item");
    auto* timed = item->AddComponent<TimedSelfDestroyAction>();
    int announced = 0;
    timed->onSelfDestroy.AddListener([&] { ++announced; });
    Ref<Entity> ref(item);
    timed->SelfDestroy();
    Frames(100, 0.02f);  // 2 s
    timed->SelfDestroy();
    EXPECT_TRUE(timed->IsActivated());
    Frames(49, 0.02f);  // 2.98 s
    EXPECT_TRUE(ref.Alive());
    EXPECT_EQ(announced, 0);
    Frames(2, 0.02f);  // 3.02 s
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(ref.Alive());
}

TEST_F(BattleTest, MatchedClonesStartTheirCountdownsAndOthersAreSkipped) {
    auto* activate = Make("Activate")->AddComponent<ActivateSelfDestroyOnMatchedItemsAction>();
    ItemsCollection items;
    std::vector<Ref<Entity>> clones;
    for (int i = 0; i < 3; ++i) {
        Entity* clone = Make("Clone");
        // Half a second, so the 30 frames below, 0.6 s, are enough for every clone to go.
        clone->AddComponent<TimedSelfDestroyAction>()->timeToLive = 0.5f;
        auto item = std::make_shared<ItemModel>();
        item->instance = clone;
        items.push_back(item);
        clones.emplace_back(clone);
    }
    auto noClone = std::make_shared<ItemModel>();  // its clone is already gone
    // Placed between items with clones, so the later ones expire only if the loop goes on past the
    // missing clone.
    items.insert(items.begin() + 1, noClone);
    activate->Activate(items);
    Frames(30, 0.02f);
    for (const Ref<Entity>& c : clones)
        EXPECT_FALSE(c.Alive());

    // A clone without the countdown is a scene error that stops at that item.
    Entity* bare = Make("Bare");
    Entity* after = Make("After");
    after->AddComponent<TimedSelfDestroyAction>();
    // `a` comes before `b` in the list, so the throw at the bare clone has to leave the countdown
    // of `after` unstarted. A missing clone is skipped, but a live clone without the component is
    // an error.
    auto a = std::make_shared<ItemModel>();
    a->instance = bare;
    auto b = std::make_shared<ItemModel>();
    b->instance = after;
    EXPECT_THROW(activate->Activate(ItemsCollection{a, b}), MissingReferenceError);
    EXPECT_FALSE(after->GetComponent<TimedSelfDestroyAction>()->IsActivated());
}

}  // namespace
}  // namespace ck::match3::test
