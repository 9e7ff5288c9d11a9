// The launcher's cards come from the build list: one per scene in build order, titled and
// described by the list's "cards" (the scene's name when it has none), each a tap into its
// scene; a scene's declared screen is what play and shot open at.
#include <gtest/gtest.h>

#include <fstream>

#include "app/launcher.hpp"
#include "app/session.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/scene.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::test {
namespace {

// Builds a small asset root with two build lists and three scenes, then checks the launcher's
// menu, the reading of the list and the declared screen size against it. SetUp writes the files,
// creating folders as needed, and sets both folder overrides before the asset database is
// installed. The menu tests put a LauncherMenu under a canvas, set its sizes and run frames before
// they read the cards. Another test overwrites the build list after installation and reads it
// again, and the last one needs no menu at all.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The three scenes differ in what they declare: alpha has a title, a description and a screen,
// beta_game has none of these, and mod/gamma has only a description, given by its module's own
// list.
class LauncherTest : public EngineTest {
  protected:
    void SetUp() override {
        Write(assets.Path() / "build.json",
              R"({"scenes": ["alpha", "beta_game"], "modules": ["mod"],
                  "cards": {"alpha": {"title": "Alpha!", "description": "Tap to win."}}})");
        // The scene's name puts the module folder in front, while its file lies in that module's
        // own scenes folder.
        Write(assets.Path() / "mod" / "build.json",
              R"({"scenes": ["mod/gamma"],
                  "cards": {"mod/gamma": {"description": "From the module."}}})");
        Write(assets.Path() / "scenes" / "alpha.scene.json",
              R"({"screen": {"width": 720, "height": 1280}, "entities": []})");
        Write(assets.Path() / "scenes" / "beta_game.scene.json", R"({"entities": []})");
        Write(assets.Path() / "mod" / "scenes" / "gamma.scene.json", R"({"entities": []})");
        AssetRoot::SetOverride(assets.Path());
        DataFolder::SetOverride(data.Path());
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
    }
    // Both overrides are set through static calls and would otherwise still hold for the next
    // test.
    void TearDown() override {
        AssetRoot::ClearOverride();
        DataFolder::ClearOverride();
    }

    ck::testing::ScratchFolder assets;
    ck::testing::ScratchFolder data;
};

TEST_F(LauncherTest, OneCardPerBuildSceneWithTheListsTitleAndDescription) {
    Entity* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    Entity* list = Make("Scenes", &canvas->GetTransform());
    // Three cards of 200 fit easily in 2000, so none is hidden here.
    list->AddComponent<RectTransform>()->SetSizeDelta({600.0f, 2000.0f});
    auto* menu = list->AddComponent<app::LauncherMenu>();
    // Set before the first frame runs, so the cards are laid out with it.
    menu->rowHeight = 200.0f;
    Frames(2);

    ASSERT_EQ(menu->Rows(), 3);
    ASSERT_EQ(menu->Titles().size(), 3u);
    EXPECT_EQ(menu->Titles()[0]->text, "Alpha!");
    // Without a title the scene's name is used with a capital first letter and spaces for
    // underscores. A slash is kept, as the next line shows.
    EXPECT_EQ(menu->Titles()[1]->text, "Beta game");
    EXPECT_EQ(menu->Titles()[2]->text, "Mod/gamma");
    // Only cards with a description have an entry, so the positions do not match those of the
    // titles: entry 1 belongs to the third card.
    ASSERT_EQ(menu->Descriptions().size(), 2u);
    EXPECT_EQ(menu->Descriptions()[0]->text, "Tap to win.");
    EXPECT_EQ(menu->Descriptions()[1]->text, "From the module.");
    // Long titles shrink rather than being cut.
    EXPECT_TRUE(menu->Titles()[0]->shrinkToFit);

    // A card is one tap into its scene.
    Button* second =
        menu->Titles()[1]->GetEntity().GetTransform().Parent()->GetEntity().GetComponent<Button>();
    ASSERT_NE(second, nullptr);
    second->Press();
    // The press is followed by frames so that the scene change can happen before it is checked.
    Frames(2);
    EXPECT_EQ(engine.ActiveScene().GetName(), "beta_game");
}

TEST_F(LauncherTest, CardsOutOfViewHideAndTheHintCountsThemWhileDragging) {
    Entity* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    Entity* list = Make("Scenes", &canvas->GetTransform());
    // Room for two whole cards of the three.
    list->AddComponent<RectTransform>()->SetSizeDelta({600.0f, 450.0f});
    auto* menu = list->AddComponent<app::LauncherMenu>();
    menu->rowHeight = 200.0f;
    // Two cards take 200 + 20 + 200 = 420 of the 450, while three would need 640.
    menu->spacing = 20.0f;
    Entity* hint = Make("More", &canvas->GetTransform());
    menu->moreHint = hint->AddComponent<Text>();
    Frames(2);
    ASSERT_EQ(menu->Rows(), 3);
    // Gives one digit per card in build order, 1 for active. A title's parent is its card, and it
    // is the card's own flag that is read.
    auto shown = [&] {
        std::string cards;
        for (Text* title : menu->Titles())
            cards +=
                title->GetEntity().GetTransform().Parent()->GetEntity().ActiveSelf() ? "1" : "0";
        return cards;
    };
    EXPECT_EQ(shown(), "110");
    EXPECT_EQ(menu->moreHint->text, "\u25BC 1 more: drag or scroll");

    // A finger moving up the screen pulls the list up: the third card comes into view.
    PointerEventData drag;
    drag.delta = Vector2(0.0f, 220.0f);
    // The content is 640 - 450 = 190 taller than the view, so a pull of 220, one card and its gap,
    // is enough to reach the end. The third card is then whole and the first no longer is.
    menu->OnDrag(drag);
    EXPECT_EQ(shown(), "011");
    EXPECT_EQ(menu->moreHint->text, "\u25B2 1 above");
    // Past the end it stops at the last card.
    menu->OnDrag(drag);
    EXPECT_EQ(shown(), "011");
    // Far more than the way back to the top, so the list has to stop at the first card.
    drag.delta = Vector2(0.0f, -1000.0f);
    menu->OnDrag(drag);
    EXPECT_EQ(shown(), "110");
}

TEST_F(LauncherTest, ABadCardIsAProblemAtItsLine) {
    Write(assets.Path() / "build.json",
          "{\"scenes\": [\"alpha\"],\n \"cards\": {\"alpha\": {\"tilte\": \"x\"}}}");
    Problems problems;
    std::vector<std::string> scenes;
    // Reads the file from disk again, so the list written after installation is the one checked.
    EXPECT_FALSE(AssetDatabase::Of(engine).ReadBuildList(scenes, problems));
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().line, 2);
    EXPECT_NE(problems.front().message.find("tilte"), std::string::npos);
}

TEST_F(LauncherTest, PlayAndShotOpenAtTheScreenASceneDeclares) {
    // The sizes are passed by reference and start at a landscape default. The scene alpha
    // overwrites both with its own, while beta_game declares no screen and must leave them as they
    // are.
    int w = 1280, h = 720;
    app::UseDeclaredScreen("alpha", w, h);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    int w2 = 1280, h2 = 720;
    app::UseDeclaredScreen("beta_game", w2, h2);
    EXPECT_EQ(w2, 1280);
    EXPECT_EQ(h2, 720);
    // Loading the scene must carry the same declared size into the scene itself.
    ASSERT_TRUE(engine.LoadSceneNow("alpha"));
    EXPECT_EQ(engine.ActiveScene().DesignWidth(), 720);
    EXPECT_EQ(engine.ActiveScene().DesignHeight(), 1280);
}

}  // namespace
}  // namespace ck::test
