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
#include "engine/gpu/ui_builder.hpp"
#include "engine/render/screen.hpp"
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

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class LauncherTest : public EngineTest {
  protected:
    void SetUp() override {
        Write(assets.Path() / "build.json",
              R"({"scenes": ["alpha", "beta_game"], "modules": ["mod"],
                  "cards": {"alpha": {"title": "Alpha!", "description": "Tap to win."}}})");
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
    list->AddComponent<RectTransform>()->SetSizeDelta({600.0f, 2000.0f});
    auto* menu = list->AddComponent<app::LauncherMenu>();
    menu->rowHeight = 200.0f;
    Frames(2);

    ASSERT_EQ(menu->Rows(), 3);
    ASSERT_EQ(menu->Titles().size(), 3u);
    // Each title leads with the build index `casualkit play N` takes for the same scene.
    EXPECT_EQ(menu->Titles()[0]->text, "0  Alpha!");
    EXPECT_EQ(menu->Titles()[1]->text, "1  Beta game");
    EXPECT_EQ(menu->Titles()[2]->text, "2  Mod/gamma");
    for (Text* title : menu->Titles()) {
        const std::size_t index = std::stoul(title->text);
        ASSERT_LT(index, engine.BuildList().size());
        EXPECT_EQ(title->GetEntity().GetTransform().Parent()->GetEntity().GetName(),
                  "Scene " + engine.BuildList()[index]);
    }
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
    Frames(2);
    EXPECT_EQ(engine.ActiveScene().GetName(), "beta_game");
}

// The frame-rate overlay (F1) and notices sit where they never hide the back button.
TEST_F(LauncherTest, TheOverlayPanelLeavesTheBackButtonClear) {
    Entity* back = app::MakeBackButton(engine, "alpha");
    ASSERT_TRUE(engine.LoadSceneNow("beta_game"));
    for (const Vector2 screen : {Vector2(720, 1280), Vector2(1280, 720), Vector2(480, 854)}) {
        SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
        Screen::SetResolution(static_cast<int>(screen.x), static_cast<int>(screen.y));
        Frames(1);
        ASSERT_TRUE(back->ActiveInHierarchy());  // away from the menu, it shows
        const auto corners = back->GetComponent<RectTransform>()->GetWorldCorners();
        const Rect button(corners[0].x, corners[0].y, corners[2].x - corners[0].x,
                          corners[2].y - corners[0].y);
        ASSERT_GT(button.width, 0.0f);
        // The frame-rate line, and a two-line notice.
        for (const Vector2 text : {Vector2(220, 17), Vector2(300, 40)}) {
            const Rect panel = gpu::UiBuilder::OverlayPanel(text, screen);
            EXPECT_FALSE(panel.Overlaps(button))
                << "panel " << panel.x << "," << panel.y << " " << panel.width << "x"
                << panel.height << " button " << button.x << "," << button.y << " " << button.width
                << "x" << button.height;
            EXPECT_GE(panel.x, 0.0f);
            EXPECT_LE(panel.XMax(), screen.x);
            EXPECT_LE(panel.YMax(), screen.y);
        }
    }
}

TEST_F(LauncherTest, CardsOutOfViewHideAndTheHintCountsThemWhileDragging) {
    Entity* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    Entity* list = Make("Scenes", &canvas->GetTransform());
    // Room for two whole cards of the three.
    list->AddComponent<RectTransform>()->SetSizeDelta({600.0f, 450.0f});
    auto* menu = list->AddComponent<app::LauncherMenu>();
    menu->rowHeight = 200.0f;
    menu->spacing = 20.0f;
    Entity* hint = Make("More", &canvas->GetTransform());
    menu->moreHint = hint->AddComponent<Text>();
    Frames(2);
    ASSERT_EQ(menu->Rows(), 3);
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
    menu->OnDrag(drag);
    EXPECT_EQ(shown(), "011");
    EXPECT_EQ(menu->moreHint->text, "\u25B2 1 above");
    // Past the end it stops at the last card.
    menu->OnDrag(drag);
    EXPECT_EQ(shown(), "011");
    drag.delta = Vector2(0.0f, -1000.0f);
    menu->OnDrag(drag);
    EXPECT_EQ(shown(), "110");
}

TEST_F(LauncherTest, ABadCardIsAProblemAtItsLine) {
    Write(assets.Path() / "build.json",
          "{\"scenes\": [\"alpha\"],\n \"cards\": {\"alpha\": {\"tilte\": \"x\"}}}");
    Problems problems;
    std::vector<std::string> scenes;
    EXPECT_FALSE(AssetDatabase::Of(engine).ReadBuildList(scenes, problems));
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().line, 2);
    EXPECT_NE(problems.front().message.find("tilte"), std::string::npos);
}

TEST_F(LauncherTest, PlayAndShotOpenAtTheScreenASceneDeclares) {
    int w = 1280, h = 720;
    app::UseDeclaredScreen("alpha", w, h);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    int w2 = 1280, h2 = 720;
    app::UseDeclaredScreen("beta_game", w2, h2);
    EXPECT_EQ(w2, 1280);
    EXPECT_EQ(h2, 720);
    ASSERT_TRUE(engine.LoadSceneNow("alpha"));
    EXPECT_EQ(engine.ActiveScene().DesignWidth(), 720);
    EXPECT_EQ(engine.ActiveScene().DesignHeight(), 1280);
}

}  // namespace
}  // namespace ck::test
