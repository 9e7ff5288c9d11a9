// The road shooter's road, drive and fights, headless on the real scenes (no drawing):
// - a chunk laid (clone the template, place it, drop the oldest past the limit; the drop
//   takes effect at the end of the frame, so each iteration also runs that frame), next to
//   the same build-phase frame without a chunk, so the difference is the chunk's own cost;
// - a frame of the drive with 8 live chunks: the car moving, wheels turning, tyre marks laid
//   and cleared, chunk triggers asking for the next chunk as the car passes (the chunks'
//   enemies taken out, so the car drives on);
// - a frame of level 1 as the bot plays it: guns firing, bullets flying and hitting, enemies
//   walking, breaking apart and paying;
// - a frame of the stress scene: 300 enemies, eight guns, barrel clusters in chains;
// - the allocations of a frame of shots and hits: eight guns firing into a crowd that neither
//   dies nor walks, so every frame is bullets taken from the pool, flying, hitting and going
//   back. Allocations are counted by replacing the global operator new in this program.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "games/road_shooter/actions/bullet_pool.hpp"
#include "games/road_shooter/actions/damage_actions.hpp"
#include "games/road_shooter/actions/enemy_movement.hpp"
#include "games/road_shooter/actions/state_actions.hpp"
#include "games/road_shooter/attributes/damage_attributes.hpp"
#include "games/road_shooter/play/run_helpers.hpp"
#include "games/road_shooter/systems/level_generate_system.hpp"
#include "games/road_shooter/systems/move_shooting_target_system.hpp"

// Every allocation of the benchmark's thread, counted.
#include "tests/support/allocation_count.hpp"

namespace {

using namespace ck;
using road_shooter::LevelGenerateSystem;

class ScratchData {
  public:
    ScratchData() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ck_road_shooter_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
        DataFolder::SetOverride(path_);
    }
    ~ScratchData() {
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

  private:
    std::filesystem::path path_;
};

bool Load(Engine& engine, benchmark::State& state, const char* scene) {
    AssetRoot::ClearOverride();
    Random::InitState(18);
    Screen::SetResolution(720, 1280);
    const bool installed = AssetDatabase::Install(engine);
    engine.GetModule<EventSystem>();
    if (!installed || !engine.LoadSceneNow(scene)) {
        state.SkipWithError("the scene did not load");
        return false;
    }
    return true;
}

// The scene loaded and settled; nullptr (with the state skipped) when it does not load.
// Headless the bot would play it: only the level-1 case wants that.
LevelGenerateSystem* LoadRoad(Engine& engine, benchmark::State& state, bool bot = false) {
    road_shooter::AutoPlayer::SetEngaged(bot);
    if (!Load(engine, state, "road_shooter/road_shooter"))
        return nullptr;
    engine.RunFrames(10);
    return engine.FindObjectOfType<LevelGenerateSystem>();
}

void BM_BuildPhaseFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchData data;
    {
        Engine engine;
        if (!LoadRoad(engine, state))
            return;
        for (auto _ : state)
            engine.Step(1.0f / 60.0f);
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_BuildPhaseFrame)->Unit(benchmark::kMicrosecond);

void BM_ChunkLaidWithItsFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchData data;
    {
        Engine engine;
        LevelGenerateSystem* generator = LoadRoad(engine, state);
        if (!generator)
            return;
        for (auto _ : state) {
            generator->InstantiateChunk();
            engine.Step(1.0f / 60.0f);
        }
        state.counters["alive"] = static_cast<double>(generator->chunkList.size());
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_ChunkLaidWithItsFrame)->Unit(benchmark::kMicrosecond);

void BM_DriveFrame8Chunks(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchData data;
    {
        Engine engine;
        LevelGenerateSystem* generator = LoadRoad(engine, state);
        if (!generator)
            return;
        // An endless road: no finish to stop at, eight chunks kept, and nobody to stop the car.
        road_shooter::ChunkList& chunks = *generator->chunkFactory->chunkList;
        for (Entity* chunk : {chunks.finishChunk.TryGet(), chunks.bossChunk.TryGet()})
            if (chunk)
                if (Transform* enemies = chunk->GetTransform().Find("Enemies"))
                    DestroyImmediate(&enemies->GetEntity());
        for (const Ref<Entity>& chunk : chunks.data)
            if (Transform* enemies = chunk->GetTransform().Find("Enemies"))
                DestroyImmediate(&enemies->GetEntity());
        for (auto* enemy : engine.FindObjectsOfType<road_shooter::DamageableAttribute>())
            DestroyImmediate(&enemy->GetEntity());
        generator->finishChunkNumber = -1;
        generator->maxChuckCount = 8;
        while (generator->chunkList.size() < 8)
            generator->InstantiateChunk();
        engine.FindObjectOfType<road_shooter::ChangeGameStateData>()->DoAction();  // START
        engine.RunFrames(120);  // up to speed, tyre marks laid and expiring
        Entity* car = engine.Find("Car");
        const float fromZ = car->GetTransform().Position().z;
        const int fromChunk = LevelGenerateSystem::ChunkCount();
        for (auto _ : state)
            engine.Step(1.0f / 60.0f);
        state.counters["alive"] = static_cast<double>(generator->chunkList.size());
        // How far the car went and how many chunks it asked for: the drive really ran.
        state.counters["metres"] = car->GetTransform().Position().z - fromZ;
        state.counters["chunks"] = LevelGenerateSystem::ChunkCount() - fromChunk;
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_DriveFrame8Chunks)->Unit(benchmark::kMicrosecond);

int Money(Engine& engine) {
    auto* rewards = engine.FindObjectOfType<road_shooter::KillRewardSystem>();
    return rewards && rewards->gameData ? rewards->gameData->Data()->money : 0;
}

// Level 1 as the bot plays it, restarted (outside the timing) whenever a run ends.
void BM_Level1Frame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchData data;
    {
        Engine engine;
        if (!LoadRoad(engine, state, true))
            return;
        auto* game = engine.FindObjectOfType<road_shooter::ChangeGameStateData>();
        auto* gameState = game->gameStateRealtimeData.TryGet();
        auto toTheRun = [&] {
            road_shooter::RoadLevel::SetCurrent(1);
            for (int i = 0; i < 600 && gameState->State() != road_shooter::GameState::Start; ++i)
                engine.Step(1.0f / 60.0f);
            engine.RunFrames(60);  // guns firing, enemies walking
        };
        toTheRun();
        long long frames = 0, runs = 1;
        const int money = Money(engine);
        const long long allocations = ck::testing::AllocationCount();
        long long between = 0;
        for (auto _ : state) {
            engine.Step(1.0f / 60.0f);
            ++frames;
            if (gameState->State() != road_shooter::GameState::Start) {
                state.PauseTiming();
                // The reload and the next build phase are not frames of the run.
                const long long before = ck::testing::AllocationCount();
                engine.LoadSceneNow("road_shooter/road_shooter");
                game = engine.FindObjectOfType<road_shooter::ChangeGameStateData>();
                gameState = game->gameStateRealtimeData.TryGet();
                toTheRun();
                ++runs;
                between += ck::testing::AllocationCount() - before;
                state.ResumeTiming();
            }
        }
        state.counters["runs"] = static_cast<double>(runs);
        state.counters["earned"] = static_cast<double>(Money(engine) - money);
        state.counters["allocs/frame"] =
            static_cast<double>(ck::testing::AllocationCount() - allocations - between) /
            static_cast<double>(frames);
        road_shooter::AutoPlayer::ForgetEngaged();
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_Level1Frame)->Unit(benchmark::kMicrosecond);

road_shooter::StressSpawner* Crowd(Engine& engine) {
    Entity* crowd = engine.Find("Crowd");
    return crowd ? crowd->GetComponent<road_shooter::StressSpawner>() : nullptr;
}

void BM_StressFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchData data;
    {
        Engine engine;
        road_shooter::AutoPlayer::ForgetEngaged();  // the stress scene's own bot plays
        if (!Load(engine, state, "road_shooter/road_shooter_stress"))
            return;
        engine.RunFrames(600);  // the crowd in, the pool of bullets filled
        road_shooter::StressSpawner* crowd = Crowd(engine);
        const int made = crowd->Made();
        const int money = Money(engine);
        long long frames = 0;
        const long long allocations = ck::testing::AllocationCount();
        for (auto _ : state) {
            engine.Step(1.0f / 60.0f);
            ++frames;
        }
        state.counters["enemies"] = crowd->Alive();
        state.counters["kills"] = crowd->Made() - made;
        state.counters["earned"] = static_cast<double>(Money(engine) - money);
        state.counters["entities"] = engine.ActiveScene().EntityCount();
        state.counters["allocs/frame"] =
            static_cast<double>(ck::testing::AllocationCount() - allocations) /
            static_cast<double>(frames);
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_StressFrame)->Unit(benchmark::kMicrosecond);

void BM_StressShotsAndHitsAllocations(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchData data;
    {
        Engine engine;
        road_shooter::AutoPlayer::ForgetEngaged();  // the stress scene's own bot plays
        if (!Load(engine, state, "road_shooter/road_shooter_stress"))
            return;
        engine.RunFrames(2);  // the crowd made
        // Nobody dies, nobody walks, no barrels: only shots and hits are left.
        for (auto* d : engine.FindObjectsOfType<road_shooter::DamageableAttribute>()) {
            if (d->GetComponent<road_shooter::BarrelAttribute>())
                DestroyImmediate(&d->GetEntity());
            else
                d->currentHp = 1 << 30;
        }
        engine.Find("Barrels")->SetActive(false);
        engine.Find("Bot")->SetActive(false);
        for (auto* walk : engine.FindObjectsOfType<road_shooter::EnemyDirectionMove>())
            walk->StopAction();
        auto* aim = engine.FindObjectOfType<road_shooter::MoveShootingTargetSystem>();
        aim->SetActive(false);
        // At the enemy nearest the middle of the crowd's front: every shot a hit.
        Vector3 target(0.0f, 0.8f, 30.0f);
        float nearest = 1e9f;
        for (auto* d : engine.FindObjectsOfType<road_shooter::DamageableAttribute>()) {
            const Vector3 p = d->GetTransform().Position();
            const float distance = glm::distance(p, Vector3(0.0f, 0.0f, 20.0f));
            if (distance < nearest) {
                nearest = distance;
                target = p + Vector3(0.0f, 0.7f, 0.0f);
            }
        }
        aim->shootingRealtimeData->targetPosition = target;
        engine.RunFrames(600);  // every enemy flashed once, the bullet pool filled
        long long frames = 0, hits = 0;
        const int idle = road_shooter::BulletPool::IdleCount();
        const long long allocations = ck::testing::AllocationCount();
        long long hp = 0;
        for (auto* d : engine.FindObjectsOfType<road_shooter::DamageableAttribute>())
            hp += d->currentHp;
        const long long allocationsAfterScan = ck::testing::AllocationCount();
        for (auto _ : state) {
            engine.Step(1.0f / 60.0f);
            ++frames;
        }
        const long long during = ck::testing::AllocationCount() - allocationsAfterScan;
        long long hpAfter = 0;
        for (auto* d : engine.FindObjectsOfType<road_shooter::DamageableAttribute>())
            hpAfter += d->currentHp;
        hits = (hp - hpAfter) / 2;
        (void)allocations;
        state.counters["hits/frame"] = static_cast<double>(hits) / static_cast<double>(frames);
        state.counters["allocs/frame"] = static_cast<double>(during) / static_cast<double>(frames);
        state.counters["idle bullets"] = idle;
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_StressShotsAndHitsAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
