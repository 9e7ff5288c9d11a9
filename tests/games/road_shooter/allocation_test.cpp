// Once a fight is warmed up, its bullets and hits allocate nothing: eight guns of the stress
// scene firing into a crowd that neither dies nor walks, so every frame is bullets taken from
// the pool, flying, hitting and going back. Allocations are counted by the program's own
// operator new (this file holds the replacement for the whole test program).
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/engine.hpp"
#include "engine/juice/hit_flash.hpp"
#include "engine/math/random.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "games/road_shooter/actions/bullet_pool.hpp"
#include "games/road_shooter/actions/enemy_movement.hpp"
#include "games/road_shooter/attributes/aiming_attributes.hpp"
#include "games/road_shooter/attributes/damage_attributes.hpp"
#include "games/road_shooter/systems/move_shooting_target_system.hpp"
#include "tests/support/allocation_count.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::road_shooter::test {
namespace {

class FightAllocationTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        DataFolder::SetOverride(folder.Path());
        AssetRoot::ClearOverride();
        Random::InitState(18);
        Screen::SetResolution(720, 1280);
        ASSERT_TRUE(AssetDatabase::Install(engine));
        engine.GetModule<EventSystem>();
        ASSERT_TRUE(engine.LoadSceneNow("road_shooter/road_shooter_stress"))
            << ::testing::PrintToString(log.Messages());
    }
    void TearDown() override {
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
        Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }

    ck::testing::ScratchFolder folder;
};

long long TotalHp(Engine& engine) {
    long long hp = 0;
    for (auto* d : engine.FindObjectsOfType<DamageableAttribute>())
        hp += d->currentHp;
    return hp;
}

TEST_F(FightAllocationTest, AWarmedUpFrameOfShotsAndHitsAllocatesNothing) {
    Frames(2);  // the crowd made
    // Nobody dies, nobody walks, no barrels: only shots and hits are left.
    for (auto* d : engine.FindObjectsOfType<DamageableAttribute>()) {
        if (d->GetComponent<BarrelAttribute>())
            DestroyImmediate(&d->GetEntity());
        else
            d->currentHp = 1 << 30;
    }
    engine.Find("Barrels")->SetActive(false);
    engine.Find("Bot")->SetActive(false);
    for (auto* walk : engine.FindObjectsOfType<EnemyDirectionMove>())
        walk->StopAction();
    auto* aim = engine.FindObjectOfType<MoveShootingTargetSystem>();
    ASSERT_NE(aim, nullptr);
    aim->SetActive(false);
    // At the enemy nearest the middle of the crowd's front: every shot a hit.
    Vector3 target(0.0f, 0.8f, 30.0f);
    float nearest = 1e9f;
    for (auto* d : engine.FindObjectsOfType<DamageableAttribute>()) {
        const Vector3 p = d->GetTransform().Position();
        const float distance = glm::distance(p, Vector3(0.0f, 0.0f, 20.0f));
        if (distance < nearest) {
            nearest = distance;
            target = p + Vector3(0.0f, 0.7f, 0.0f);
        }
    }
    aim->shootingRealtimeData->targetPosition = target;
    Frames(300);  // the bullet pool filled
    // An enemy's first flash makes its own material (once in its life): flash them all.
    for (auto* flash : engine.FindObjectsOfType<HitFlash>())
        flash->Flash();
    // The random cadence sets a new most of bullets in flight now and then, and the pool
    // makes one more bullet (a clone) for it: give it room for twice as many as fly now.
    auto* gun = engine.FindObjectOfType<GunShootAttribute>();
    ASSERT_NE(gun, nullptr);
    const Entity* prefab = gun->weaponSettings->Data()->bulletPrefab.TryGet();
    ASSERT_NE(prefab, nullptr);
    const std::size_t made = engine.FindObjectsOfType<PooledBullet>().size();
    std::vector<Entity*> spare;
    for (std::size_t i = 0; i < made; ++i)
        spare.push_back(
            BulletPool::Take(*prefab, Vector3(0.0f, -500.0f, 0.0f), QuaternionIdentity));
    for (Entity* bullet : spare)
        bullet->GetComponent<PooledBullet>()->Release();
    Frames(60);
    ASSERT_GT(BulletPool::IdleCount(), 0) << "bullets come back to the pool";

    const long long hpBefore = TotalHp(engine);
    // Frame by frame, so a failure says which frame allocated.
    std::vector<long long> perFrame;
    perFrame.reserve(120);
    for (int i = 0; i < 120; ++i) {
        const long long before = ck::testing::AllocationCount();
        Frames(1);
        perFrame.push_back(ck::testing::AllocationCount() - before);
    }
    EXPECT_LT(TotalHp(engine), hpBefore - 40) << "the guns hit all the while";
    EXPECT_EQ(perFrame, std::vector<long long>(perFrame.size(), 0));
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty())
        << ::testing::PrintToString(log.Messages(LogLevel::Error));
}

}  // namespace
}  // namespace ck::road_shooter::test
