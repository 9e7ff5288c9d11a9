// A module's own asset folder (assets/<module>/...) and its build-list fragment.
#include <gtest/gtest.h>

#include "tests/engine/assets/asset_fixture.hpp"

namespace ck::test::assets {
namespace {

using ModuleAssetsTest = AssetFilesTest;

// The part of a name before the slash is the module folder and the part after it the file's stem,
// while the kind of asset picks the subfolder and suffix. So arcade/Coin is read from
// arcade/templates/Coin.template.json and arcade/level from arcade/scenes/level.scene.json.
TEST_F(ModuleAssetsTest, QualifiedNamesReachTheModulesFolders) {
    Write("arcade/templates/Coin.template.json",
          R"({"entities": [{"name": "Coin", "components": [{"type": "Probe"}]}]})");
    Write("arcade/data/Prize.asset.json", R"({"type": "TestData", "fields": {"score": 7}})");
    Write("arcade/scenes/level.scene.json", R"({"entities": [{"name": "Holder", "components": [
        {"type": "Probe", "fields": {"prefab": {"template": "arcade/Coin"},
                                     "data": {"asset": "arcade/Prize"}}}]}]})");
    // A root asset of the same stem stays apart from the module's.
    Data("Prize", R"({"type": "TestData", "fields": {"score": 1}})");
    ASSERT_TRUE(LoadScene("arcade/level")) << ::testing::PrintToString(log.Messages());
    EXPECT_EQ(engine.ActiveScene().GetName(), "arcade/level");
    auto* probe = Find("Holder")->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(probe->prefab);
    EXPECT_EQ(probe->prefab->GetName(), "Coin");
    TestData* prize = probe->data.Get();
    ASSERT_NE(prize, nullptr);
    // The two Prize assets hold different scores so that a lookup by stem alone would show up
    // here: 7 comes from the module's file, 1 from the root's.
    EXPECT_EQ(prize->score, 7);
    EXPECT_EQ(prize->GetName(), "Prize");  // its own name is the file's stem
    EXPECT_EQ(db().GetAsset<TestData>("Prize")->score, 1);
    // The database gives back the qualified name, which tells the two apart where GetName()
    // cannot.
    EXPECT_EQ(*db().DataAssetName(*prize), "arcade/Prize");
}

TEST_F(ModuleAssetsTest, BuildListMergesModuleFragmentsInTheStatedOrder) {
    Scene("menu", R"({"entities": []})");
    Write("b/scenes/two.scene.json", R"({"entities": []})");
    Write("a/scenes/one.scene.json", R"({"entities": [{"name": "One"}]})");
    Write("b/build.json", R"({"scenes": ["b/two"]})");
    Write("a/build.json", R"({"scenes": ["a/one"]})");
    Write("build.json", R"({"scenes": ["menu"], "modules": ["b", "a"]})");
    ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
    // Root scenes come first, then the fragments in the order of "modules". Here b stands before
    // a, so sorting folders by name would fail. The indices follow: menu is 0, b/two is 1, a/one
    // is 2.
    EXPECT_EQ(engine.BuildList(), (std::vector<std::string>{"menu", "b/two", "a/one"}));
    engine.LoadScene(2);
    Frames(1);
    EXPECT_EQ(engine.ActiveScene().GetName(), "a/one");
    EXPECT_EQ(engine.ActiveScene().BuildIndex(), 2);
    EXPECT_NE(Find("One"), nullptr);
    // By path the scene gets the same name and index.
    ASSERT_TRUE(engine.LoadSceneNow((root_ / "b/scenes/two.scene.json").string()));
    EXPECT_EQ(engine.ActiveScene().GetName(), "b/two");
    EXPECT_EQ(engine.ActiveScene().BuildIndex(), 1);
}

// One faulty build list: the text of the root build.json, the module's fragment, and a piece of
// the message its refusal must log.
struct BadBuildCase {
    const char* name;
    const char* root;
    const char* fragment;  // written as m/build.json when not null
    const char* problem;
};

class BadModuleBuildList : public AssetFilesTest,
                           public ::testing::WithParamInterface<BadBuildCase> {};

TEST_P(BadModuleBuildList, IsRefusedWithItsLine) {
    const BadBuildCase& c = GetParam();
    // Both m/s and the root scene s exist, so a case that names m/s is refused for its own fault
    // and not for a missing file.
    Write("m/scenes/s.scene.json", R"({"entities": []})");
    Scene("s", R"({"entities": []})");
    Write("build.json", c.root);
    if (c.fragment)
        Write("m/build.json", c.fragment);
    EXPECT_FALSE(AssetDatabase::Install(engine));
    // A refusal leaves no partial list: in SceneInRootAndFragment the root's entry m/s is fine by
    // itself, yet the list stays empty.
    EXPECT_TRUE(engine.BuildList().empty());
    bool found = false;
    for (const std::string& line : log.Messages())
        found = found || line.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << c.problem << " in " << ::testing::PrintToString(log.Messages());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadModuleBuildList,
    ::testing::Values(
        BadBuildCase{"NoFragment", R"({"scenes": [], "modules": ["m"]})", nullptr,
                     "build.json:1: module \"m\" has no file m/build.json"},
        BadBuildCase{"ModulesNotAList", R"({"scenes": [], "modules": "m"})", nullptr,
                     "\"modules\" is a list of module folder names"},
        BadBuildCase{"ModuleListedTwice", "{\"scenes\": [],\n \"modules\": [\"m\", \"m\"]}",
                     R"({"scenes": []})", "build.json:2: module \"m\" is listed twice"},
        BadBuildCase{"PathAsModule", R"({"scenes": [], "modules": ["../m"]})", nullptr,
                     "a module entry is a plain folder name"},
        BadBuildCase{"MissingModuleScene", R"({"scenes": [], "modules": ["m"]})",
                     R"({"scenes": ["m/nope"]})",
                     "scene \"m/nope\" has no file m/scenes/nope.scene.json"},
        BadBuildCase{"SceneInRootAndFragment", R"({"scenes": ["m/s"], "modules": ["m"]})",
                     R"({"scenes": ["m/s"]})", "scene \"m/s\" is listed twice"},
        BadBuildCase{"ModulesKeyInFragment", R"({"scenes": [], "modules": ["m"]})",
                     R"({"scenes": [], "modules": []})",
                     "unknown build list key \"modules\" (expected scenes, cards)"},
        BadBuildCase{"DeepName", R"({"scenes": ["m/x/s"]})", nullptr,
                     "a build list entry is a scene name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModuleAssetsTest, NamesThatLeaveTheirFolderAreNotAssets) {
    Write("m/scenes/s.scene.json", R"({"entities": [{"name": "S"}]})");
    Scene("start", R"({"entities": [{"name": "Start"}]})");
    // A scene has to be active first, so that the check after the loop can tell that the refused
    // loads left it in place.
    ASSERT_TRUE(LoadScene("start"));
    for (const char* name : {"m/../m/s", "../m/scenes/s", "m/s/", "/m/s", "m//s", "m/.s"})
        EXPECT_FALSE(engine.LoadSceneNow(name)) << name;
    EXPECT_NE(Find("Start"), nullptr);
    Problems problems;
    EXPECT_EQ(db().GetTemplate("m/../x", problems), nullptr);
    // back() on an empty list is undefined, so the test stops here if nothing was reported.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.back().message.find("is not a valid template name"), std::string::npos);
}

}  // namespace
}  // namespace ck::test::assets
