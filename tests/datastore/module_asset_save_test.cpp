// Storable data assets kept in a module's asset folder still save under their own name.
#include <gtest/gtest.h>

#include "datastore/examples/simple_model.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/storage/file_io.hpp"
#include "tests/datastore/datastore_fixture.hpp"

namespace ck::test {
namespace {

using datastore::ScriptableSimpleModel;

// Builds a small asset tree for each test and checks how assets in module folders map to save
// files. An asset is looked up by module and stem but saves under the stem alone, so moving it
// keeps old saves valid while two storable assets with one stem would collide. This text is the
// storable asset the tests write, with a value of 0 that a loaded save visibly replaces.
constexpr const char* kProgressAsset = R"({
  "type": "Brovik.ScriptableData.Examples.ScriptableSimpleModel",
  "fields": {"storable": true, "data": {"name": "Fresh", "someIntData": 0}}
})";

class ModuleAssetSaveTest : public DataStoreTest {
  protected:
    void SetUp() override {
        // The base call comes first because it points the data folder at the scratch folder.
        DataStoreTest::SetUp();
        // The asset root lies inside the scratch folder, so it is removed along with it.
        root_ = folder.Path() / "assets";
        AssetRoot::SetOverride(root_);
    }
    // Undoes the overrides in the reverse order of SetUp.
    void TearDown() override {
        AssetRoot::ClearOverride();
        DataStoreTest::TearDown();
    }
    void WriteAsset(const std::string& relative, const std::string& text) {
        // The relative paths contain folders that do not exist yet, so they are created before the
        // file is written.
        std::filesystem::create_directories((root_ / relative).parent_path());
        WriteTextFileAtomic(root_ / relative, text);
    }
    std::filesystem::path root_;
};

TEST_F(ModuleAssetSaveTest, ASaveFileWrittenBeforeTheMoveStillLoads) {
    // The file a player's earlier build wrote for the asset when it lived in assets/data/.
    WriteFile(
        "SimpleProgress",
        R"({"name":"Progress","someIntData":3,"someFloatData":0.75,"someStringData":"level three"})");
    WriteAsset("examples/data/SimpleProgress.asset.json", kProgressAsset);
    // The lookup name leaves out the "data" folder: "examples/data/SimpleProgress.asset.json" is
    // asked for as "examples/SimpleProgress".
    auto* asset =
        AssetDatabase::Of(engine).GetAsset<ScriptableSimpleModel>("examples/SimpleProgress");
    ASSERT_NE(asset, nullptr) << ::testing::PrintToString(log.Messages());
    EXPECT_EQ(asset->GetName(), "SimpleProgress");
    ASSERT_TRUE(asset->Load());
    // The asset file gives 0, so 3 can only come from the older save file.
    EXPECT_EQ(asset->Data()->someIntData, 3);
    EXPECT_EQ(asset->Data()->someStringData, "level three");
    asset->Data()->someIntData = 4;
    ASSERT_TRUE(asset->Save());
    EXPECT_NE(ReadFile("SimpleProgress").find("\"someIntData\":4"), std::string::npos);
}

TEST_F(ModuleAssetSaveTest, TwoStorableAssetsSharingASaveFileAreAProblemNamingBoth) {
    WriteAsset("one/data/Progress.asset.json", kProgressAsset);
    WriteAsset("two/data/Progress.asset.json", kProgressAsset);
    auto& db = AssetDatabase::Of(engine);
    ASSERT_NE(db.GetAsset("one/Progress"), nullptr);
    Problems problems;
    // The first asset loads normally; the clash is reported on the second one asked for, and no
    // asset is returned for it.
    EXPECT_EQ(db.GetAsset("two/Progress", problems), nullptr);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().message,
              "data assets \"one/Progress\" and \"two/Progress\" would share the save file "
              "Progress.json: give one of them another file name");
    // The problem is placed in the second asset's file, though its message names both. Only part
    // of the path is compared because the root differs between runs.
    EXPECT_NE(problems.front().file.find("two/data/Progress.asset.json"), std::string::npos);
}

// Only the first asset is storable. The second has no save file, so the equal stems do not
// collide.
TEST_F(ModuleAssetSaveTest, AssetsWithoutASaveFileMayShareAStem) {
    WriteAsset("one/data/Progress.asset.json", kProgressAsset);
    WriteAsset("two/data/Progress.asset.json",
               R"({"type": "Brovik.ScriptableData.Examples.ScriptableSimpleModel",
                   "fields": {"storable": false}})");
    auto& db = AssetDatabase::Of(engine);
    EXPECT_NE(db.GetAsset("one/Progress"), nullptr);
    EXPECT_NE(db.GetAsset("two/Progress"), nullptr) << ::testing::PrintToString(log.Messages());
}

}  // namespace
}  // namespace ck::test
