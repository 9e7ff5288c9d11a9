// The road built chunk by chunk: numbering, boss and finish chunks, the limit, restarts, and
// the progress of a lost run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "games/road_shooter/actions/road_actions.hpp"
#include "games/road_shooter/factories/chunk_factory.hpp"
#include "games/road_shooter/systems/level_generate_system.hpp"
#include "monetization/analytics/level_actions.hpp"
#include "tests/games/road_shooter/road_shooter_fixture.hpp"

namespace ck::road_shooter::test {
namespace {

// Sets up one generator with its factory and a parent for the chunks. The static
// LevelGenerateSystem calls act on this generator, so the tests can use them without passing it
// around.
class RoadTest : public RoadShooterTest {
  protected:
    void SetUp() override {
        // The base class seeds the random generator, so it has to run before anything here could
        // draw from it.
        RoadShooterTest::SetUp();
        chunks = &MakeAsset<ChunkList>("ChunkList");
        // Both ordinary templates share a name, so the tests can expect "Plain(Clone)" whichever
        // of the two is picked.
        chunks->data = {Template("Plain"), Template("Plain")};
        chunks->bossChunk = Template("Boss");
        chunks->finishChunk = Template("Finish");
        Entity* host = Make("Level");
        road = Make("Road");
        factory = host->AddComponent<ChunkFactory>();
        factory->chunkList = chunks;
        generator = host->AddComponent<LevelGenerateSystem>();
        generator->chunkFactory = factory;
        generator->parentEntity = road;
        // Chunk k lands at start + offset + step * k. With these values chunk 1 is at {1, 0, 17}
        // and chunk 5 at {1, 0, 77}, so x shows the offset and z the number.
        generator->startSpawnPosition = {0, 0, 2};
        generator->chunkStep = {0, 0, 15};
        generator->chunkOffset = {1, 0, 0};
        // Higher than the number of chunks the ordinary tests request, so nothing is dropped
        // unless a test lowers it.
        generator->maxChuckCount = 20;
        generator->bossChunkNumber = 5;
        generator->finishChunkNumber = 8;
        generator->Init();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Ref<Entity>& chunk : generator->chunkList)
            names.push_back(chunk ? chunk->GetName() : "<dead>");
        return names;
    }
    ChunkList* chunks = nullptr;
    Entity* road = nullptr;
    ChunkFactory* factory = nullptr;
    LevelGenerateSystem* generator = nullptr;
};

TEST_F(RoadTest, ChunksAreLaidAtTheirStepsWithTheBossAndTheFinishAtTheirNumbers) {
    // The action is given no reference to the generator; it reaches it through the static
    // interface.
    auto* create = Make("Create")->AddComponent<CreateNewChunk>();
    for (int k = 1; k <= 10; ++k) {
        create->DoAction();
        const Entity& chunk = *generator->chunkList.back();
        const std::string expected = k == 5   ? "Boss(Clone)"
                                     : k == 8 ? "Finish(Clone)"
                                              : "Plain(Clone)";
        EXPECT_EQ(chunk.GetName(), expected) << "chunk " << k;
        EXPECT_EQ(chunk.GetTransform().Parent(), &road->GetTransform());
        EXPECT_EQ(chunk.GetTransform().Position(), Vector3(1, 0, 2 + 15.0f * k)) << "chunk " << k;
        // The count is the number the next chunk will get, not how many exist. It starts at 1, so
        // after k chunks it reads k + 1.
        EXPECT_EQ(LevelGenerateSystem::ChunkCount(), k + 1);
    }
}

TEST_F(RoadTest, TheBossWinsWhenBothNumbersAreEqual) {
    generator->finishChunkNumber = 5;
    for (int k = 0; k < 5; ++k)
        LevelGenerateSystem::GenerateChunk();
    EXPECT_EQ(generator->chunkList.back()->GetName(), "Boss(Clone)");
}

TEST_F(RoadTest, PastTheLimitTheOldestChunkIsDestroyed) {
    // With limit 3, the fourth request drops chunk 1 and leaves 2, 3 and 4, while exactly three
    // requests drop nothing. With limit 0 the new chunk is itself the oldest and is dropped at
    // once. No case gets as far as the boss at 5.
    struct Case {
        int limit;
        int requests;
        std::vector<int> alive;  // chunk numbers, oldest first
    };
    for (const Case& c :
         {Case{3, 4, {2, 3, 4}}, Case{3, 3, {1, 2, 3}}, Case{1, 2, {2}}, Case{0, 2, {}}}) {
        // Each case needs an empty list and numbering from 1, or the chunk numbers worked out from
        // z below would carry on from the case before.
        generator->chunkList.clear();
        generator->OnEnable();
        generator->maxChuckCount = c.limit;
        std::vector<Ref<Entity>> made;
        for (int i = 0; i < c.requests; ++i) {
            LevelGenerateSystem::GenerateChunk();
            // Taken from the road's last child and not from chunkList, which is already empty
            // again when the limit is 0. The dropped chunk can still be reached here because it is
            // destroyed only at the end of the frame.
            made.emplace_back(&road->GetTransform().Children().back()->GetEntity());
        }
        std::vector<int> alive;
        // Turns the position back into a chunk number: z = 47 gives (47 - 2) / 15 = 3.
        for (const Ref<Entity>& chunk : generator->chunkList)
            alive.push_back(static_cast<int>((chunk->GetTransform().Position().z - 2) / 15));
        EXPECT_EQ(alive, c.alive) << "limit " << c.limit << ", " << c.requests << " requests";
        Frames(1);  // the dropped chunks go at the end of the frame
        // The list is trimmed during the request, but the entities die later, so both are checked.
        // A Ref to a destroyed entity tests false, and index i holds chunk i + 1.
        std::vector<int> survivors;
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (made[i])
                survivors.push_back(static_cast<int>(i) + 1);
        }
        EXPECT_EQ(survivors, c.alive) << "limit " << c.limit;
        // Clearing chunkList drops only the references, so the chunks that the limit kept have to
        // be destroyed here before the next case.
        for (const Ref<Entity>& chunk : made) {
            if (chunk)
                DestroyImmediate(chunk.TryGet());
        }
    }
}

TEST_F(RoadTest, EnablingTheGeneratorAgainRestartsTheNumbering) {
    for (int k = 0; k < 3; ++k)
        LevelGenerateSystem::GenerateChunk();
    EXPECT_EQ(LevelGenerateSystem::ChunkCount(), 4);
    // Switching the entity off and on runs OnEnable, which sets the count back to 1. The next
    // chunk therefore takes the place of chunk 1 again, at z = 17.
    generator->GetEntity().SetActive(false);
    generator->GetEntity().SetActive(true);
    EXPECT_EQ(LevelGenerateSystem::ChunkCount(), 1);
    LevelGenerateSystem::GenerateChunk();
    EXPECT_EQ(generator->chunkList.back()->GetTransform().Position().z, 2 + 15.0f);
}

TEST_F(RoadTest, AnInactiveGeneratorAddsNothing) {
    // This is the generator's own flag; its entity stays enabled. The request is ignored without
    // an error and uses up no number.
    generator->active = false;
    LevelGenerateSystem::GenerateChunk();
    EXPECT_TRUE(generator->chunkList.empty());
    EXPECT_EQ(LevelGenerateSystem::ChunkCount(), 1);
}

TEST_F(RoadTest, WithoutAChunkListTheFactoryFailsAndTheCountStays) {
    factory->chunkList = nullptr;
    using Getter = const Ref<Entity>& (ChunkFactory::*)() const;
    // Boss and finish chunks come from the same list asset as the ordinary ones, so all three
    // getters must report its absence in the same way.
    for (Getter get :
         {&ChunkFactory::GetInstance, &ChunkFactory::GetBossChunk, &ChunkFactory::GetFinishChunk}) {
        try {
            (void)(factory->*get)();
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "ChunkFactory: chuck list not found");
        }
    }
    // The factory has to throw before the generator records anything. If the count moved first, a
    // failed request would leave a gap in the road.
    EXPECT_THROW(LevelGenerateSystem::GenerateChunk(), Error);
    EXPECT_TRUE(generator->chunkList.empty());
    EXPECT_EQ(LevelGenerateSystem::ChunkCount(), 1);
}

TEST_F(RoadTest, AnEmptyOrdinaryListIsAnErrorNotACrash) {
    // The boss and finish templates are still set, but chunk 1 is an ordinary one, so the request
    // has to pick from the empty list.
    chunks->data.clear();
    EXPECT_THROW(LevelGenerateSystem::GenerateChunk(), IndexOutOfRangeError);
    EXPECT_TRUE(generator->chunkList.empty());
}

TEST_F(RoadTest, TheLostRunsProgressIsThePlayersShareOfTheFinishDistance) {
    generator->chunkStep = {0, 0, 15};
    generator->finishChunkNumber = 8;  // finish at z = 120
    // Step times finish number, 15 * 8. The start position of 2 is not part of it, so the finish
    // chunk itself lies at z = 122.
    EXPECT_EQ(LevelGenerateSystem::GetFinishZPosition(), 120.0f);
    Entity* player = Make("Player");
    // FillLoseData gets no reference to the player; this attribute is what marks the entity as the
    // one to measure.
    player->AddComponent<framework::PlayerAttribute>();
    auto* finish = Make("Finish")->AddComponent<monetization::analytics::LevelFinish>();
    auto* fill = Make("Fill")->AddComponent<FillLoseData>();
    fill->levelFinish = finish;
    struct Case {
        float z;
        int progress;
    };
    // Progress is z / 120 in percent with the fraction cut off: 57.9 gives 48.25 and so 48, and
    // 119.9 gives 99, not 100. It is not clamped, so 150 gives 125 and -6 gives -5.
    for (Case c : {Case{0, 0}, Case{57.9f, 48}, Case{119.9f, 99}, Case{120, 100}, Case{150, 125},
                   Case{-6, -5}}) {
        player->GetTransform().SetPosition({3, 0, c.z});
        fill->DoAction();
        EXPECT_EQ(finish->levelProgress, c.progress) << "z " << c.z;
    }
    // A level without a finish distance reports 0 instead of dividing by it.
    generator->finishChunkNumber = 0;
    // The player still stands at z = -6 from the last case, so the 0 comes from the missing
    // distance and not from the player's position.
    fill->DoAction();
    EXPECT_EQ(finish->levelProgress, 0);
}

TEST_F(RoadTest, VictorySystemKnowsThePlayerAndTheFinish) {
    Entity* player = Make("Player");
    player->AddComponent<framework::PlayerAttribute>();
    auto* victory = Make("Victory")->AddComponent<VictorySystem>();
    victory->levelGenerateSystem = generator;
    // The player has to exist before this call, because Init is where the system looks it up and
    // takes over the generator's finish distance.
    victory->Init();
    EXPECT_EQ(victory->Player().TryGet(), player);
    EXPECT_EQ(victory->TargetPosition(), 120.0f);
}

}  // namespace
}  // namespace ck::road_shooter::test
