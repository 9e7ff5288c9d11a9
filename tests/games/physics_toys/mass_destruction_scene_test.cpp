// Scene test: mass_destruction, loaded from assets/ and played headless by a bot that taps
// the tower's base and the street beside it. The tower comes down past the threshold, the
// level counter goes up, and the next load shows the next building.
#include "demos/destruction/destructible_attribute.hpp"
#include "engine/ui/text.hpp"
#include "games/physics_toys/mass_destruction/building_actions.hpp"
#include "games/physics_toys/mass_destruction/destruct_system.hpp"
#include "games/physics_toys/scene/destruction_hud.hpp"
#include "tests/games/physics_toys/scene_fixture.hpp"

namespace ck::physics_toys::test {
namespace {

class MassDestructionSceneTest : public ToySceneTest {
  protected:
    Entity* Panel(const std::string& name) {
        Transform* t = engine.Find("HUD/Safe Area")->GetTransform().Find(name);
        return t ? &t->GetEntity() : nullptr;
    }
};

TEST_F(MassDestructionSceneTest, ThreeTapsBringTheTowerDownAndTheNextLevelIsAnotherBuilding) {
    ASSERT_NO_FATAL_FAILURE(Load("physics_toys/mass_destruction"));
    auto* level = engine.FindObjectOfType<LevelBuilding>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Index(), 0);
    Entity* tower = engine.Find("Buildings/Building Tower");
    ASSERT_NE(tower, nullptr);
    EXPECT_TRUE(tower->ActiveSelf());
    Transform& buildings = engine.Find("Buildings")->GetTransform();
    EXPECT_FALSE(buildings.Find("Building Twins")->GetEntity().ActiveSelf());
    auto* system = engine.FindObjectOfType<DestructSystem>();
    auto* check = engine.FindObjectOfType<CheckForBuildingIsDestroyed>();
    ASSERT_NE(system, nullptr);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(system->destructibleAttributes.size(), 54u) << "only the level's building";

    // The bot: a block low in the middle, the street at the tower's left foot, then its right.
    Play({Tap(0.8, ScreenOf({0, 0.9f, -1.0f})), Tap(2.0, ScreenOf({-2.0f, 0.0f, -1.2f})),
          Tap(3.4, ScreenOf({2.0f, 0.0f, -1.2f})), Tap(5.0, {100, 150})});
    RunTo(12.0);
    EXPECT_EQ(system->CurrentTapCount(), 3);
    EXPECT_EQ(check->TotalBlocksCount(), 54);
    EXPECT_GT(check->CurrentBlocksCount(), 33) << "taps and chains break most of the tower";
    EXPECT_TRUE(check->IsDestroyed());
    EXPECT_FALSE(check->IsLost());
    EXPECT_TRUE(Panel("Win Panel")->ActiveSelf());
    EXPECT_FALSE(Panel("Lose Panel")->ActiveSelf());
    EXPECT_EQ(PreferenceStore::Default().GetInt("CurrentLevel"), 1);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());

    // Next level: the same scene with the twin towers.
    ASSERT_TRUE(engine.LoadSceneNow("physics_toys/mass_destruction"));
    EXPECT_EQ(engine.FindObjectOfType<LevelBuilding>()->Index(), 1);
    EXPECT_TRUE(engine.Find("Buildings/Building Twins")->ActiveSelf());
    Frames(2);
    EXPECT_EQ(engine.Find("HUD/Safe Area/Top Bar/Level")->GetComponent<Text>()->GetText(),
              "LEVEL 2");
}

TEST_F(MassDestructionSceneTest, TapsOnTheSkyMissAndATimidRoundIsLost) {
    ASSERT_NO_FATAL_FAILURE(Load("physics_toys/mass_destruction"));
    auto* system = engine.FindObjectOfType<DestructSystem>();
    auto* check = engine.FindObjectOfType<CheckForBuildingIsDestroyed>();
    // The sky is nothing: those taps are not counted. Then three far-away street taps.
    Play({Tap(0.5, {60, 1000}), Tap(0.8, {660, 1000}), Tap(1.2, ScreenOf({-3.8f, 0, -3.5f})),
          Tap(1.5, ScreenOf({3.8f, 0, -3.5f})), Tap(1.8, ScreenOf({3.6f, 0, -3.8f}))});
    RunTo(9.0);
    EXPECT_EQ(system->CurrentTapCount(), 3);
    EXPECT_TRUE(check->IsLost());
    EXPECT_FALSE(check->IsDestroyed());
    EXPECT_TRUE(Panel("Lose Panel")->ActiveSelf());
    EXPECT_EQ(PreferenceStore::Default().GetInt("CurrentLevel"), 0);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

}  // namespace
}  // namespace ck::physics_toys::test
