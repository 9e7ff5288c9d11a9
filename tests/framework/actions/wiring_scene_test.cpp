// Scene files as fixtures: chains wired in data through onAction, a delay, a clone and an
// iterable action, and a chain that breaks in the middle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/wiring_components.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::framework::test {
namespace {

using ::testing::ElementsAre;

class WiringSceneTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        AssetRoot::SetOverride(std::filesystem::path(CASUALKIT_SOURCE_ASSETS).parent_path() /
                               "tests/framework/actions/fixtures");
        AssetDatabase::Install(engine);
    }
    void TearDown() override { AssetRoot::ClearOverride(); }

    void Load(const std::string& name) {
        ASSERT_TRUE(engine.LoadSceneNow(name)) << ::testing::PrintToString(log.Messages());
    }
    std::vector<std::string> InfoLines() const { return log.Messages(LogLevel::Info); }
    Entity* Find(const char* name) { return engine.ActiveScene().Find(name); }
};

TEST_F(WiringSceneTest, AChainThroughOnActionRunsNestedAndInWiringOrder) {
    Load("action_chain");
    Frames(1);
    // Second's whole chain (the delay and its onAction) runs before First's next listener,
    // and First's whole chain before the start handler's next listener.
    EXPECT_THAT(InfoLines(),
                ElementsAre("first: before", "second", "waiting", "first: after", "start handled"));
    EXPECT_EQ(Find("Count")->GetComponent<Counter>()->count, 0);
}

TEST_F(WiringSceneTest, TheDelayedPartOfTheChainRunsWhenTheWaitEnds) {
    Load("action_chain");
    Frames(29, 1.0f / 60.0f);  // the wait of 0.25 + 0.25 s started in the first frame
    Transform& spawner = Find("Spawner")->GetTransform();
    EXPECT_EQ(spawner.ChildCount(), 0);
    Frames(2, 1.0f / 60.0f);
    EXPECT_EQ(Find("Count")->GetComponent<Counter>()->count, 1);
    ASSERT_EQ(spawner.ChildCount(), 1);
    EXPECT_EQ(spawner.GetChild(0)->GetEntity().GetName(), "Block(Clone)");
    EXPECT_EQ(InfoLines().back(), "mover stopped");
    // 2 units per second on every frame from the first to the one the wait ended in (the
    // 31st: routines run after the frame ticks).
    const float x = Find("Mover")->GetTransform().Position().x;
    EXPECT_NEAR(x, 31.0f * 2.0f / 60.0f, 1e-4f);
    Frames(60);
    EXPECT_FLOAT_EQ(Find("Mover")->GetTransform().Position().x, x);
    EXPECT_EQ(Find("Count")->GetComponent<Counter>()->count, 1);
}

TEST_F(WiringSceneTest, AnErrorMidChainStopsTheChainIsLoggedAndTheGameGoesOn) {
    Load("chain_error");
    Frames(1);
    EXPECT_THAT(InfoLines(), ElementsAre("before"));  // neither "after", "collected" nor the
                                                      // start handler's second listener
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ElementsAre("MissingReferenceError: The reference to "
                            "Brovik.Core.Attributes.Common.CollectibleAttribute has not been "
                            "assigned."));
    ASSERT_FALSE(log.Records().empty());
    EXPECT_EQ(log.Records().back().contextName, "Start");
    Frames(10);
    EXPECT_THAT(InfoLines(), ElementsAre("before", "the game goes on"));
}

}  // namespace
}  // namespace ck::framework::test
