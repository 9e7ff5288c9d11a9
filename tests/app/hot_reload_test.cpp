// Hot reload as `play` runs it: a clean edit reloads the scene, a broken one is refused with
// its lines and the running scene untouched, and templates and data assets are read again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/hot_reload.hpp"
#include "engine/assets/asset_database.hpp"
#include "demos/wiring/wiring_components.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// Drives app::HotReload over a scratch asset folder whose scene, template and data asset each
// carry one number that a test can edit and read back. SetUp fills the folder, points the asset
// root at it, installs the database and loads the scene, in that order. A test then builds its
// watcher before making any edit and hands Poll a rising time, so no real waiting is involved.
// Outcomes are judged twice, by the ReloadResult and by the counter or material found in the live
// scene. The COUNT marker is not valid JSON, so this text has to pass through Scene before it is
// written.
constexpr const char* kScene = R"({"entities": [
  {"name": "Score", "components": [
    {"type": "Casualkit.Wiring.Counter", "fields": {"count": COUNT}}]},
  {"name": "Ground", "components": [
    {"type": "Engine.MeshRenderer", "fields": {"materials": [{"asset": "paint"}]}}]},
  {"name": "Ball", "template": "ball"}
]}
)";

class HotReloadTest : public EngineTest {
  protected:
    void SetUp() override {
        for (const char* folder : {"scenes", "templates", "data"})
            std::filesystem::create_directories(root / folder);
        Write("scenes/hot.scene.json", Scene("1"));
        Write("templates/ball.template.json", Ball("7"));
        Write("data/paint.asset.json",
              R"({"type": "Engine.Material", "fields": {"renderQueue": 10}})");
        AssetRoot::SetOverride(root.Path());
        ASSERT_TRUE(AssetDatabase::Install(engine));
        ASSERT_TRUE(engine.LoadSceneNow("hot"));
    }
    // The override is set through a static call and would otherwise still hold for the next test.
    void TearDown() override { AssetRoot::ClearOverride(); }

    // Puts count in place of the five letters of COUNT without quotes, so Scene("5") yields the
    // JSON number 5.
    static std::string Scene(const std::string& count) {
        std::string text = kScene;
        text.replace(text.find("COUNT"), 5, count);
        return text;
    }
    // The tail is an ordinary string literal because its \n must become a line break; inside a raw
    // string it would stay a backslash and an n, which is not JSON.
    static std::string Ball(const std::string& count) {
        return R"({"entities": [{"name": "Ball", "components": [{"type": "Casualkit.Wiring.Counter", "fields": {"count": )" +
               count + "}}]}]}\n";
    }
    // Writes a file as an editor saves it; its time moves on so that the change shows
    // whatever the clock's resolution.
    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path file = root / name;
        // The old time has to be read before the stream opens, since truncating the file already
        // changes it.
        const bool existed = std::filesystem::exists(file);
        const auto before =
            existed ? std::filesystem::last_write_time(file) : std::filesystem::file_time_type();
        // The temporary stream closes at the end of this statement, so no late flush can overwrite
        // the time set below.
        std::ofstream(file, std::ios::trunc) << text;
        if (existed)
            std::filesystem::last_write_time(file, before + std::chrono::seconds(1));
    }
    // Looks the entity up by name on each call, so after a reload it reads the new one. The entity
    // and its Counter must exist, as neither pointer is checked.
    int CountOf(const char* entity) { return engine.Find(entity)->GetComponent<Counter>()->count; }

    ck::testing::ScratchFolder root;
};

TEST_F(HotReloadTest, ACleanEditReloadsTheSceneAndABrokenOneIsRefused) {
    app::HotReload reload(engine);
    EXPECT_TRUE(reload.Poll(0.0).changed.empty());

    Write("scenes/hot.scene.json", Scene("5"));
    // The edit is already on disk, but 0.1 is too soon after the look at 0.0. It is not lost: the
    // poll at 1.0 reports it.
    EXPECT_TRUE(reload.Poll(0.1).changed.empty()) << "looked again within the interval";
    app::ReloadResult good = reload.Poll(1.0);
    EXPECT_TRUE(good.reloaded);
    EXPECT_EQ(good.changed, std::vector<std::string>{"scenes/hot.scene.json"});
    EXPECT_EQ(CountOf("Score"), 5);

    // The broken text is also made from count 5, so the count alone could not tell a kept scene
    // from a replaced one; the pointer can.
    Entity* running = engine.Find("Score");
    std::string broken = Scene("5");
    // Only the key is misspelt, at equal length, so the text is still valid JSON. The key stands
    // on the third line of kScene, hence the 3 in the expected message.
    broken.replace(broken.find("\"count\""), 7, "\"cuont\"");
    Write("scenes/hot.scene.json", broken);
    app::ReloadResult bad = reload.Poll(2.0);
    EXPECT_FALSE(bad.reloaded);
    EXPECT_TRUE(bad.refused);
    ASSERT_EQ(bad.problems.size(), 1u);
    EXPECT_NE(bad.problems[0].find("hot.scene.json:3: unknown field \"cuont\""), std::string::npos)
        << bad.problems[0];
    EXPECT_EQ(engine.Find("Score"), running) << "the running scene was replaced";
    EXPECT_EQ(CountOf("Score"), 5);
    // The same broken file is not reported again until it changes.
    EXPECT_TRUE(reload.Poll(3.0).changed.empty());
}

TEST_F(HotReloadTest, TemplatesAndDataAssetsAreReadAgainWhenTheyChange) {
    app::HotReload reload(engine);
    EXPECT_EQ(CountOf("Ball"), 7);
    Write("templates/ball.template.json", Ball("9"));
    EXPECT_TRUE(reload.Poll(1.0).reloaded);
    EXPECT_EQ(CountOf("Ball"), 9);

    // Walks from the live scene each time, because a reload replaces the entities and an older
    // renderer pointer would be stale.
    auto material = [&] {
        return engine.Find("Ground")->GetComponent<MeshRenderer>()->SharedMaterials().at(0).Get();
    };
    EXPECT_EQ(material()->renderQueue, 10);
    Write("data/paint.asset.json", R"({"type": "Engine.Material", "fields": {"renderQueue": 20}})");
    app::ReloadResult result = reload.Poll(2.0);
    EXPECT_TRUE(result.reloaded) << ::testing::PrintToString(result.problems);
    EXPECT_EQ(material()->renderQueue, 20);

    // A broken data asset keeps the one in use.
    Material* inUse = material();
    Write("data/paint.asset.json",
          R"({"type": "Engine.Material", "fields": {"renderQueue": "x"}})");
    result = reload.Poll(3.0);
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(material(), inUse);
    EXPECT_EQ(material()->renderQueue, 20);

    // F5 reloads whatever changed or not, keeping the data assets.
    Write("data/paint.asset.json", R"({"type": "Engine.Material", "fields": {"renderQueue": 20}})");
    // Takes up the repaired file first, so that ReloadNow then runs with no file changed. The
    // pointer is fetched after this poll because it is the material in use from here on that must
    // survive.
    reload.Poll(4.0);
    inUse = material();
    EXPECT_TRUE(reload.ReloadNow().reloaded);
    EXPECT_EQ(material(), inUse);
}

}  // namespace
}  // namespace ck::test
