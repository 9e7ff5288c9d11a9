// Damage, rewards, breaking apart, barrel chains and enemy movement, on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/text_asset.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/text.hpp"
#include "framework/attributes/common/marker_attributes.hpp"
#include "games/road_shooter/actions/damage_actions.hpp"
#include "games/road_shooter/actions/enemy_movement.hpp"
#include "games/road_shooter/actions/hud_actions.hpp"
#include "games/road_shooter/attributes/gun_attributes.hpp"
#include "games/road_shooter/play/run_helpers.hpp"
#include "tests/games/road_shooter/road_shooter_fixture.hpp"

namespace ck::road_shooter::test {
namespace {

// Wires damage, reward, destruction and movement components onto entities by hand, calls their
// actions directly and checks hp, event order, transforms and lifetimes. Nothing waits for a real
// collision: colliders are passed to the trigger actions as arguments. Where an effect takes time,
// Frames steps the clock by a chosen amount, so expected values follow from frames times step.
// Several tests build an entity inactive, set its fields and then activate it, so that activation
// sees complete wiring. Google Test gives each test a fresh fixture object, so scenes and assets
// are set up anew every time.
class DamageTest : public RoadShooterTest {
  protected:
    // A damageable at hp whose events are written to log as "hit" and "die".
    DamageableAttribute* Damageable(int hp, std::vector<std::string>* log = nullptr,
                                    Vector3 position = Vector3(0.0f)) {
        Entity* e = Make("Enemy");
        e->GetTransform().SetPosition(position);
        auto* d = e->AddComponent<DamageableAttribute>();
        // Hp is written before the listeners are attached, so the log starts empty whatever the
        // starting value is.
        d->currentHp = hp;
        if (log) {
            // The lambda copies the pointer, not the vector, so the vector must outlive every
            // later hit on this damageable.
            d->onDamageTaken.AddListener(d, [log] { log->push_back("hit"); });
            d->onDie.AddListener(d, [log] { log->push_back("die"); });
        }
        return d;
    }
};

// Each case hits a fresh damageable once. Those that end at 0 or below are hit again, to show that
// TakeDamage leaves hp and events alone once the target is dead.
TEST_F(DamageTest, TakeDamageHitsTheLivingOnly) {
    struct Case {
        int hp, damage;
        int expectedHp;
        std::vector<std::string> events;
    };
    // Hp is not clamped: 5 hit by 10 ends at -5. Exactly 0 counts as dead, so 3 hit by 3 raises
    // both events, in the order hit, then die. Targets starting at 0 or -2 keep their hp and raise
    // nothing.
    for (const Case& c : {Case{5, 10, -5, {"hit", "die"}}, Case{10, 3, 7, {"hit"}},
                          Case{3, 3, 0, {"hit", "die"}}, Case{0, 1, 0, {}}, Case{-2, 1, -2, {}}}) {
        std::vector<std::string> events;
        DamageableAttribute* d = Damageable(c.hp, &events);
        auto* take = d->GetEntity().AddComponent<TakeDamage>();
        take->damageableAttribute = d;
        take->damageValue = c.damage;
        take->DoAction();
        EXPECT_EQ(d->currentHp, c.expectedHp) << c.hp << " hit by " << c.damage;
        EXPECT_EQ(events, c.events) << c.hp << " hit by " << c.damage;
        if (c.expectedHp <= 0) {  // a second hit on the dead does nothing
            events.clear();
            take->DoAction();
            EXPECT_EQ(d->currentHp, c.expectedHp);
            EXPECT_TRUE(events.empty());
        }
    }
    auto* orphan = Make("Loose")->AddComponent<TakeDamage>();
    orphan->damageValue = 4;
    orphan->DoAction();  // no damageable: nothing, and no error
}

TEST_F(DamageTest, HealthComesFromEnemyDataAndSettingItAnnounces) {
    auto& data = MakeAsset<EnemyData>("EnemyData");
    data.Data()->maxHp = 5;
    Entity* e = Make("Enemy");
    // Inactive while being wired, because hp is loaded from enemyData on activation and the data
    // must be in place by then.
    e->SetActive(false);
    auto* d = e->AddComponent<DamageableAttribute>();
    d->enemyData = &data;
    // A value that activation has to overwrite: it must read 5 afterwards, not 99.
    d->currentHp = 99;
    e->SetActive(true);
    EXPECT_EQ(d->currentHp, 5);
    EXPECT_EQ(d->MaxHp(), 5);
    std::vector<std::string> events;
    d->onDamageTaken.AddListener(d, [&] { events.push_back("hit"); });
    d->onDie.AddListener(d, [&] { events.push_back("die"); });
    // Unlike TakeDamage, the setter does not check whether the target is already dead. Going to 0
    // and then to -1 announces hit and die both times, which gives four events.
    d->SetCurrentHp(0);
    d->SetCurrentHp(-1);
    EXPECT_EQ(events, (std::vector<std::string>{"hit", "die", "hit", "die"}));
}

TEST_F(DamageTest, RadiusBlastHitsAtMostMaxCollidersOnTheDefaultLayerDeadIncluded) {
    struct Case {
        int targets;  // damageables with one sphere collider each, inside the blast
        int maxColliders;
        int expectedHits;
    };
    // The limit caps the hits: 15 targets with limit 10 give 10 hits, while 4 targets give 4. A
    // limit of 0 or -3 means no hits, and must not log an error either.
    for (Case c : {Case{15, 10, 10}, Case{4, 10, 4}, Case{4, 0, 0}, Case{4, -3, 0}}) {
        std::vector<DamageableAttribute*> targets;
        for (int i = 0; i < c.targets; ++i) {
            // Even targets start at 10 hp, odd ones at 0, so both living and dead are in range.
            // They stand 0.2 apart along x: the fifteenth is at 2.8, well inside the radius of 5.
            DamageableAttribute* d =
                Damageable(i % 2 ? 0 : 10, nullptr, Vector3(0.2f * static_cast<float>(i), 0, 0));
            d->GetEntity().AddComponent<SphereCollider>()->radius = 0.1f;
            targets.push_back(d);
        }
        // Not on the "Default" layer: never hit.
        DamageableAttribute* other = Damageable(10, nullptr, Vector3(0, 0.5f, 0));
        // At half a unit from the centre, only its layer keeps this one out of the blast.
        other->GetEntity().SetLayer(8);
        other->GetEntity().AddComponent<SphereCollider>();
        Entity* bomb = Make("Bomb");
        auto* blast = bomb->AddComponent<DoDamageInRadius>();
        blast->radius = 5.0f;
        blast->damage = 3;
        blast->maxColliders = c.maxColliders;
        // Sized in full before the listeners capture it by reference, one counter per target. It
        // must stay alive until the blast is over.
        std::vector<int> dieCalls(targets.size(), 0);
        for (size_t i = 0; i < targets.size(); ++i)
            targets[i]->onDie.AddListener(targets[i], [&dieCalls, i] { ++dieCalls[i]; });
        LogCapture log;
        blast->DoAction();
        EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
        int hits = 0;
        for (size_t i = 0; i < targets.size(); ++i) {
            const int start = i % 2 ? 0 : 10;
            // A hit shows as 10 to 7 or 0 to -3. Which targets are picked when the limit bites is
            // left open; just their number is checked.
            if (targets[i]->currentHp == start - 3) {
                ++hits;
                // The dead were hit again and die again.
                EXPECT_EQ(dieCalls[i], start == 0 ? 1 : 0) << i;
            } else {
                EXPECT_EQ(targets[i]->currentHp, start) << i;
            }
        }
        EXPECT_EQ(hits, c.expectedHits) << c.targets << " targets, limit " << c.maxColliders;
        EXPECT_EQ(other->currentHp, 10);
        // Clears the scene so that the next case's blast meets its own targets and none of these.
        for (Entity* e : scene().RootEntities())
            DestroyImmediate(e);
    }
}

// Damage is dealt per collider, not per entity: two colliders on one damageable take 2 hp each, so
// 10 becomes 6.
TEST_F(DamageTest, EntityWithTwoCollidersInTheBlastIsHitTwice) {
    DamageableAttribute* d = Damageable(10);
    d->GetEntity().AddComponent<SphereCollider>();
    d->GetEntity().AddComponent<BoxCollider>();
    auto* blast = Make("Bomb")->AddComponent<DoDamageInRadius>();
    blast->radius = 3.0f;
    blast->damage = 2;
    blast->DoAction();
    EXPECT_EQ(d->currentHp, 6);
}

TEST_F(DamageTest, ContainerDamagesTheLivingInOrderAndSkipsTheGone) {
    std::vector<std::string> order;
    // Tags a damageable so that each hit appends its name to the shared list. The name is captured
    // by value because the parameter ends with the call.
    auto track = [&](DamageableAttribute* d, std::string name) {
        d->onDamageTaken.AddListener(d, [&order, name] { order.push_back(name); });
        return d;
    };
    DamageableAttribute* a = track(Damageable(5), "a");
    DamageableAttribute* dead = track(Damageable(0), "dead");
    DamageableAttribute* gone = track(Damageable(5), "gone");
    DamageableAttribute* b = track(Damageable(1), "b");
    auto* container = Make("Area")->AddComponent<DamageableContainerAttribute>();
    // The container keeps insertion order and accepts the same object twice, so a is listed second
    // and last.
    for (DamageableAttribute* d : {b, a, dead, gone, a})
        container->AddObject(d);
    // Destroyed after being added, so the container is left with an entry whose target no longer
    // exists and must step over it.
    DestroyImmediate(&gone->GetEntity());
    auto* hurt = container->GetEntity().AddComponent<DoDamageToContainedObjects>();
    hurt->damageableContainerAttribute = container;
    hurt->damage = 2;
    // Walking the list: b goes from 1 to -1, a from 5 to 3, dead and gone are skipped, then a goes
    // from 3 to 1. The recorded order is therefore b, a, a.
    hurt->DoAction();
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "a"}));
    EXPECT_EQ(a->currentHp, 1);
    EXPECT_EQ(b->currentHp, -1);
    EXPECT_EQ(dead->currentHp, 0);
}

TEST_F(DamageTest, TriggerEnterAndExitFillAndEmptyTheContainer) {
    DamageableAttribute* d = Damageable(5);
    auto* collider = d->GetEntity().AddComponent<SphereCollider>();
    // Has a collider but no damageable, so adding it must leave the list unchanged.
    auto* plain = Make("Rock")->AddComponent<SphereCollider>();
    Entity* area = Make("Area");
    auto* container = area->AddComponent<DamageableContainerAttribute>();
    auto* add = area->AddComponent<AddObjectToDamageableContainer>();
    add->damageableContainerAttribute = container;
    auto* remove = area->AddComponent<RemoveObjectFromDamageableContainer>();
    remove->damageableContainerAttribute = container;
    // Entering twice stores two entries, as would happen for an entity with two colliders. The
    // rock adds none, so the size is 2.
    add->DoAction(Ref<Collider>(collider));
    add->DoAction(Ref<Collider>(collider));
    add->DoAction(Ref<Collider>(plain));
    ASSERT_EQ(container->damageableList.size(), 2u);
    // Each exit removes a single entry, not all entries of that object, so the size goes from 2 to
    // 1 and then to 0. This keeps enters and exits balanced.
    remove->DoAction(Ref<Collider>(collider));
    ASSERT_EQ(container->damageableList.size(), 1u);
    EXPECT_EQ(container->damageableList[0].TryGet(), d);
    remove->DoAction(Ref<Collider>(collider));
    remove->DoAction(Ref<Collider>(collider));  // nothing left to remove
    EXPECT_TRUE(container->damageableList.empty());
}

TEST_F(DamageTest, RewardAddsMoneyAndRefreshesTheDisplay) {
    auto& money = MakeMoney(100);
    Entity* systems = Make("Systems");
    // The reward component below is given just an amount; the game data to credit is set here, on
    // the system.
    systems->AddComponent<KillRewardSystem>()->gameData = &money;
    Entity* hud = Make("Money");
    // Held inactive until the data, label and listener are connected, so activation never runs on
    // half-wired components.
    hud->SetActive(false);
    auto* usable = hud->AddComponent<GameDataUsableAttribute>();
    usable->gameData = &money;
    auto* label = hud->AddComponent<Text>();
    auto* update = hud->AddComponent<UpdateMoneyText>();
    update->gameDataUsableAttribute = usable;
    update->textUi = label;
    // Links data to display: a money change raises onDataChanged, which runs UpdateMoneyText,
    // which writes the label. The reward never touches the text itself.
    usable->onDataChanged.AddListener(update, [update] { update->DoAction(); });
    hud->SetActive(true);
    auto* reward = Make("Enemy")->AddComponent<GiveReward>();
    reward->rewardValue = 25;
    // 100 plus 25 must arrive both in the data and, through the listener, in the label.
    reward->DoAction();
    EXPECT_EQ(money.Data()->money, 125);
    EXPECT_EQ(label->text, "125");
}

TEST_F(DamageTest, DestructionPassesScaleMaterialsAndVelocityThenDestroys) {
    auto& material = MakeAsset<Material>("Red");
    Entity* pieces = Template("Broken");
    for (int i = 0; i < 2; ++i) {
        Entity* piece = engine.TemplateScene().CreateEntity("Piece", &pieces->GetTransform());
        piece->AddComponent<MeshRenderer>();
        piece->AddComponent<BoxCollider>();
        // Gravity is off for the pieces, and for the barrel below, so that the velocity compared
        // later is purely the one handed over.
        piece->AddComponent<Rigidbody>()->useGravity = false;
    }
    Entity* effect = Template("Puff");
    Entity* parent = Make("Chunk");
    parent->GetTransform().SetPosition({0, 0, 20});
    Entity* barrel = Make("Barrel", &parent->GetTransform());
    // With the parent at z 20, the barrel's world position is (1, 0, 22), which is where the
    // broken copy has to appear.
    barrel->GetTransform().SetLocalPosition({1, 0, 2});
    barrel->GetTransform().SetLocalScale({2, 2, 2});
    barrel->AddComponent<MeshRenderer>()->SetSharedMaterials({Ref<Material>(&material)});
    auto* collider = barrel->AddComponent<BoxCollider>();
    auto* body = barrel->AddComponent<Rigidbody>();
    body->useGravity = false;
    auto* destruct = barrel->AddComponent<DestructAction>();
    // With a single prefab in the list, there is no doubt about which pieces are created.
    destruct->fracturePrefabs = {pieces};
    destruct->particlesPrefab = effect;
    destruct->particlesScale = {3, 3, 3};
    int destroyedEvents = 0;
    destruct->onDestroy.AddListener(destruct, [&] { ++destroyedEvents; });
    Frames(1);  // its first frame caches what it works from
    // Set after the caching frame, so the velocity has to be read at the moment of breaking. No
    // frame runs before DoAction, so the barrel is still at its starting place.
    body->SetVelocity({0, 0, 4});
    destruct->DoAction();
    destruct->DoDestruct();  // a second blast in the same frame breaks nothing more
    EXPECT_FALSE(collider->Enabled());
    EXPECT_EQ(destroyedEvents, 1);
    std::vector<Entity*> broken, puffs;
    // The copies are looked for under the barrel's parent, not under the barrel, because children
    // of the barrel would be destroyed with it. Names are matched by prefix, which allows for a
    // suffix on copies.
    for (int i = 0; i < parent->GetTransform().ChildCount(); ++i) {
        Entity& child = parent->GetTransform().GetChild(i)->GetEntity();
        if (child.Name().starts_with("Broken"))
            broken.push_back(&child);
        if (child.Name().starts_with("Puff"))
            puffs.push_back(&child);
    }
    ASSERT_EQ(broken.size(), 1u);
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_NEAR(glm::distance(broken[0]->GetTransform().Position(), Vector3(1, 0, 22)), 0, 1e-5f);
    // The broken copy takes the barrel's scale of 2, while the effect takes its own particlesScale
    // of 3.
    EXPECT_EQ(broken[0]->GetTransform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(puffs[0]->GetTransform().LocalScale(), Vector3(3, 3, 3));
    for (int i = 0; i < broken[0]->GetTransform().ChildCount(); ++i) {
        Entity& piece = broken[0]->GetTransform().GetChild(i)->GetEntity();
        ASSERT_EQ(piece.GetComponent<MeshRenderer>()->SharedMaterials().size(), 1u);
        EXPECT_EQ(piece.GetComponent<MeshRenderer>()->SharedMaterials()[0].TryGet(), &material);
        EXPECT_NEAR(glm::distance(piece.GetComponent<Rigidbody>()->Velocity(), Vector3(0, 0, 4)), 0,
                    1e-4f);
    }
    // The reference reads as false once its entity is gone, so it can be tested safely after the
    // destruction, unlike the raw barrel pointer.
    Ref<Entity> alive(barrel);
    EXPECT_TRUE(alive);  // destruction waits for the end of the frame
    Frames(1);
    EXPECT_FALSE(alive);
}

TEST_F(DamageTest, BarrelChainRunsOnceBarrelByBarrel) {
    std::vector<Ref<Entity>> barrels;
    std::vector<Ref<DestructAction>> actions;
    for (int i = 0; i < 4; ++i) {
        Entity* b = Make("Barrel " + std::to_string(i));
        actions.emplace_back(b->AddComponent<DestructAction>());
        barrels.emplace_back(b);
    }
    Entity* cluster = Make("Cluster");
    auto* chain = cluster->AddComponent<ExplodeClusterBarrels>();
    chain->destructActions = actions;
    chain->interval = 0.5f;
    DestroyImmediate(barrels[2].TryGet());  // already gone: skipped
    // Gives the destruct actions their first frame before the chain starts, since that is when
    // they cache what they need.
    Frames(1, 0.1f);
    int destroyed = 0;
    // The destroyed barrel's action no longer resolves and gets no listener, so the count can
    // reach 3 at most.
    for (auto& a : actions)
        if (a)
            a->onDestroy.AddListener(a.TryGet(), [&] { ++destroyed; });
    chain->DoAction();
    // Reports true as soon as the chain has started, not when it has finished; the first barrel
    // breaks within this same call.
    EXPECT_TRUE(chain->IsExecuted());
    EXPECT_EQ(destroyed, 1);
    chain->DoAction();  // while it runs: nothing new
    // Checks fall about 0.1 s either side of the due times 0.5, 1.0 and 1.5, at 0.4, 0.6, 1.1 and
    // 1.6 s, so rounding in the summed steps cannot change the outcome.
    Frames(4, 0.1f);    // 0.4 s
    EXPECT_EQ(destroyed, 1);
    Frames(2, 0.1f);  // past 0.5 s: the second barrel
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(barrels[0]);
    Frames(5, 0.1f);  // past 1.0 s: the third was gone already, still its interval is waited
    EXPECT_EQ(destroyed, 2);
    Frames(5, 0.1f);  // past 1.5 s: the fourth
    EXPECT_EQ(destroyed, 3);
    // Runs another 2 s to make sure the chain is over before it is asked to start again.
    Frames(20, 0.1f);
    chain->DoAction();  // after it ran: nothing
    Frames(10, 0.1f);
    EXPECT_EQ(destroyed, 3);
    for (auto& b : barrels)
        EXPECT_FALSE(b);
}

TEST_F(DamageTest, TriggerChecksTellBulletsEnemiesAndNamedComponents) {
    auto& name = MakeAsset<TextAsset>("DamageableAttribute");
    Entity* bullet = Make("Bullet");
    bullet->AddComponent<BulletAttribute>();
    auto* bulletCollider = bullet->AddComponent<SphereCollider>();
    Entity* enemy = Make("Enemy");
    enemy->AddComponent<framework::EnemyAttribute>();
    enemy->AddComponent<DamageableAttribute>();
    auto* enemyCollider = enemy->AddComponent<SphereCollider>();
    auto* rock = Make("Rock")->AddComponent<SphereCollider>();

    Entity* checks = Make("Checks");
    auto* isBullet = checks->AddComponent<CheckIfTriggerWithBullet>();
    auto* isEnemy = checks->AddComponent<CheckIfTriggerWithEnemy>();
    auto* hasNamed = checks->AddComponent<CheckTriggerWithAttribute>();
    // The component to look for is given as a type name in a text asset, so this check can be
    // pointed at another component without new code.
    hasNamed->attribute = &name;
    std::vector<std::string> seen;
    Ref<Entity> bulletSeen;
    isBullet->triggerWithBullet.AddListener(checks, [&] { seen.push_back("bullet"); });
    // The entity version of the event hands over the bullet itself, and follows the plain one.
    isBullet->triggerWithBulletEntity.AddListener(checks, [&](const Ref<Entity>& e) {
        seen.push_back("bullet entity");
        bulletSeen = e;
    });
    isBullet->triggerWithOther.AddListener(checks, [&] { seen.push_back("not bullet"); });
    // On the enemy check, the event named triggerWithBullet is the one raised for a match, here an
    // enemy.
    isEnemy->triggerWithBullet.AddListener(checks, [&] { seen.push_back("enemy"); });
    isEnemy->triggerWithOther.AddListener(checks, [&] { seen.push_back("not enemy"); });
    hasNamed->triggerWithAttribute.AddListener(checks, [&] { seen.push_back("named"); });
    hasNamed->triggerWithOther.AddListener(checks, [&] { seen.push_back("not named"); });

    struct Case {
        Collider* other;
        std::vector<std::string> expected;
    };
    // Each check raises either its match or its other event, so a collider yields one answer per
    // check, plus the extra entity event for a bullet. The enemy matches the name because it
    // carries a DamageableAttribute; the bullet does not.
    for (const Case& c :
         {Case{bulletCollider, {"bullet", "bullet entity", "not enemy", "not named"}},
          Case{enemyCollider, {"not bullet", "enemy", "named"}},
          Case{rock, {"not bullet", "not enemy", "not named"}}}) {
        seen.clear();
        const Ref<Collider> other(c.other);
        isBullet->DoAction(other);
        isEnemy->DoAction(other);
        hasNamed->DoAction(other);
        EXPECT_EQ(seen, c.expected) << c.other->GetEntity().Name();
    }
    // Still the bullet after the enemy and rock cases, because the entity event is not raised for
    // them.
    EXPECT_EQ(bulletSeen.TryGet(), bullet);
}

TEST_F(DamageTest, DetachingKeepsTheWorldPoseAndDestroyEntityDestroys) {
    Entity* parent = Make("Car");
    parent->GetTransform().SetPosition({0, 0, 10});
    Entity* child = Make("Gun", &parent->GetTransform());
    child->GetTransform().SetLocalPosition({1, 0, 0});
    auto* clear = parent->AddComponent<ClearParentObject>();
    clear->targetObject = child;
    clear->DoAction();
    EXPECT_EQ(child->GetTransform().Parent(), nullptr);
    // Parent z 10 plus local x 1 gives (1, 0, 10). Keeping the local position instead would have
    // moved the child to (1, 0, 0).
    EXPECT_NEAR(glm::distance(child->GetTransform().Position(), Vector3(1, 0, 10)), 0, 1e-5f);
    Entity* second = Make("Part", &parent->GetTransform());
    auto* detach = parent->AddComponent<DeattachTransform>();
    detach->targetTransform = &second->GetTransform();
    detach->DoAction();
    EXPECT_EQ(second->GetTransform().Parent(), nullptr);
    auto* destroy = parent->AddComponent<DestroyEntity>();
    Ref<Entity> doomed(second);
    // Destroys the entity passed in, not the one holding the action. The frame that follows lets a
    // delayed destruction take effect before the check.
    destroy->DoAction(doomed);
    Frames(1);
    EXPECT_FALSE(doomed);
}

TEST_F(DamageTest, EnemyMovesAtItsOwnSpeedInWorldOrLocalAxes) {
    auto& data = MakeAsset<EnemyData>("EnemyData");
    data.Data()->selfSpeed = {0, 0, -2};
    for (bool local : {false, true}) {
        Entity* e = Make("Enemy");
        e->GetTransform().SetEulerAngles({0, 90, 0});  // facing +x
        // The mover's references are filled in before activation, so it starts up with its data
        // present.
        e->SetActive(false);
        auto* transformable = e->AddComponent<framework::TransformableAttribute>();
        auto* move = e->AddComponent<EnemyDirectionMove>();
        move->transformableAttribute = transformable;
        move->enemyData = &data;
        move->localSpace = local;
        e->SetActive(true);
        move->StartAction();
        Frames(10, 0.1f);
        // Ten frames of 0.1 s at speed 2 cover 2 units. In world axes that is along -z; in local
        // axes the 90 degree turn maps -z to -x.
        const Vector3 expected = local ? Vector3(-2, 0, 0) : Vector3(0, 0, -2);
        EXPECT_NEAR(glm::distance(e->GetTransform().Position(), expected), 0, 1e-4f)
            << (local ? "local" : "world");
        DestroyImmediate(e);
    }
}

TEST_F(DamageTest, GroupSpeedsUpAtOnceAndThenEveryRate) {
    auto& group = MakeAsset<EnemyGroupData>("EnemyGroupData");
    group.Data()->speed = {0, 0, -1};
    group.Data()->addSpeedOverTime = true;
    group.Data()->addSpeedRate = 2.0f;
    group.Data()->addSpeedValue = {0, 0, 1};
    Entity* e = Make("Pack");
    e->SetActive(false);
    auto* attribute = e->AddComponent<EnemyGroupAttribute>();
    attribute->enemyGroupData = &group;
    auto* transformable = e->AddComponent<framework::TransformableAttribute>();
    auto* move = e->AddComponent<EnemyGroupDirectionMove>();
    move->transformableAttribute = transformable;
    move->enemyGroupAttribute = attribute;
    e->SetActive(true);
    struct Step {
        int frames;  // of 0.1 s
        float extraZ;
    };
    // The first increase comes on the first frame, not after a full rate of 2 s. It also comes
    // without StartAction, so the extra speed builds up while the group stands still.
    Frames(1, 0.1f);
    EXPECT_EQ(move->additionalSpeed, Vector3(0, 0, 1));
    // Counted from the first increase, the checks fall at 1.9, 2.1, 3.8 and 4.1 s. The next
    // increases are due at 2 and 4 s, so the extra speed reads 1, 2, 2 and 3.
    for (Step s : {Step{19, 1}, Step{2, 2}, Step{17, 2}, Step{3, 3}}) {
        Frames(s.frames, 0.1f);
        EXPECT_FLOAT_EQ(move->additionalSpeed.z, s.extraZ);
    }
    // Moving at speed + extra: (−1 + 3) for one frame.
    move->StartAction();
    const Vector3 before = e->GetTransform().Position();
    // A net speed of 2 over 0.1 s moves the group 0.2 along +z, against the direction of its base
    // speed.
    Frames(1, 0.1f);
    EXPECT_NEAR(e->GetTransform().Position().z - before.z, 0.2f, 1e-4f);
    // Disabled for good: the extra speed stays as it is.
    move->SetEnabled(false);
    move->SetEnabled(true);
    // Six seconds would bring three more increases if enabling again restarted them.
    Frames(60, 0.1f);
    EXPECT_FLOAT_EQ(move->additionalSpeed.z, 3.0f);
}

TEST_F(DamageTest, MoverGroupStartsAndStopsEveryListedMover) {
    auto& data = MakeAsset<EnemyData>("EnemyData");
    data.Data()->selfSpeed = {0, 0, 1};
    Entity* groupEntity = Make("Group");
    auto* group = groupEntity->AddComponent<EnemyDirectionMoveGroup>();
    std::vector<Entity*> enemies;
    for (int i = 0; i < 3; ++i) {
        Entity* e = Make("Enemy", &groupEntity->GetTransform());
        auto* move = e->AddComponent<EnemyDirectionMove>();
        move->transformableAttribute = e->AddComponent<framework::TransformableAttribute>();
        move->enemyData = &data;
        // The group works from this list, so each mover is entered explicitly besides being a
        // child of the group entity.
        group->enemies.emplace_back(move);
        enemies.push_back(e);
    }
    group->StartMovement();
    Frames(10, 0.1f);
    // The first ten frames move each enemy 1 unit at speed 1. The next ten must add nothing, so a
    // final z of 1 proves both the start and the stop.
    group->StopMovement();
    Frames(10, 0.1f);
    for (Entity* e : enemies)
        EXPECT_NEAR(e->GetTransform().Position().z, 1.0f, 1e-4f);
}

TEST_F(DamageTest, StressSpawnerKeepsItsCrowdAndReplacesTheGone) {
    Entity* grunt = Template("Grunt");
    grunt->AddComponent<DamageableAttribute>()->currentHp = 3;
    Entity* root = Make("Crowd");
    auto* spawner = root->AddComponent<StressSpawner>();
    spawner->prefab = grunt;
    spawner->count = 10;
    // Filling is spread over frames: with 4 per frame and a target of 10, the crowd grows to 4, 8
    // and 10, then stays there.
    spawner->perFrame = 4;
    spawner->areaMin = {-5, 0, 10};
    spawner->areaMax = {5, 0, 20};
    // Lies below the spawn area's z range of 10 to 20, so a new arrival is not recycled at once.
    spawner->recycleZ = 0;
    spawner->parent = &root->GetTransform();
    struct Step {
        int frames;
        int alive;
    };
    for (Step s : {Step{1, 4}, Step{1, 8}, Step{1, 10}, Step{5, 10}}) {
        Frames(s.frames);
        EXPECT_EQ(spawner->Alive(), s.alive);
        EXPECT_EQ(root->GetTransform().ChildCount(), s.alive);
    }
    for (int i = 0; i < root->GetTransform().ChildCount(); ++i) {
        const Vector3 p = root->GetTransform().GetChild(i)->Position();
        EXPECT_TRUE(p.x >= -5 && p.x <= 5 && p.z >= 10 && p.z <= 20) << p.x << " " << p.z;
    }
    // Two killed and one walked past the line: three new ones, the crowd stays at 10.
    DestroyImmediate(&root->GetTransform().GetChild(0)->GetEntity());
    // Index 0 again, because removing the first child moves the next one into its place.
    DestroyImmediate(&root->GetTransform().GetChild(0)->GetEntity());
    root->GetTransform().GetChild(0)->SetPosition({0, 0, -1});
    // The three replacements fit within the limit of 4 per frame, and the second frame leaves room
    // for removal and refill to happen in separate frames.
    Frames(2);
    EXPECT_EQ(spawner->Alive(), 10);
    // Made counts every spawn so far, 10 plus 3 replacements, while Alive counts those still
    // present.
    EXPECT_EQ(spawner->Made(), 13);
    EXPECT_EQ(root->GetTransform().ChildCount(), 10);
}

}  // namespace
}  // namespace ck::road_shooter::test
