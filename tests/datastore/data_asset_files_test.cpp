// The data store's assets as authored files under assets/data, loaded by the asset database.
#include <gtest/gtest.h>

#include "datastore/examples/simple_model.hpp"
#include "engine/assets/asset_database.hpp"
#include "tests/datastore/datastore_fixture.hpp"

namespace ck::test {
namespace {

using datastore::ScriptableSimpleList;
using datastore::ScriptableSimpleModel;

using DataAssetFilesTest = DataStoreTest;

// GetAsset with a Problems argument collects load errors there, so a bad asset file shows its
// first message in the failure text. front() is only evaluated when the assert fails, which is
// when the list has an entry.
TEST_F(DataAssetFilesTest, AModelAssetFileFillsFlagsAndDataAndSavesUnderItsStem) {
    Problems problems;
    Asset* loaded = AssetDatabase::Of(engine).GetAsset("SimpleProgress", problems);
    ASSERT_TRUE(problems.empty()) << problems.front().message;
    auto* asset = dynamic_cast<ScriptableSimpleModel*>(loaded);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetName(), "SimpleProgress");
    EXPECT_TRUE(asset->storable);
    EXPECT_FALSE(asset->immutable);
    EXPECT_FALSE(asset->dataProtected);
    EXPECT_EQ(asset->Data()->Name(), "Progress");
    EXPECT_EQ(asset->Data()->someIntData, 3);
    EXPECT_EQ(asset->Data()->someFloatData, 0.75f);
    EXPECT_EQ(asset->Data()->someStringData, "level three");

    ASSERT_TRUE(asset->Save());
    // The file is found under the asset's name, SimpleProgress, while the "name" inside it is the
    // model's own, Progress; the two are independent.
    EXPECT_EQ(
        ReadFile("SimpleProgress"),
        R"({"name":"Progress","someIntData":3,"someFloatData":0.75,"someStringData":"level three"})");
}

TEST_F(DataAssetFilesTest, AListAssetFileKeepsItsOrderAndItsProtection) {
    auto* asset = AssetDatabase::Of(engine).GetAsset<ScriptableSimpleList>("SimpleCatalogue");
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(asset->immutable);
    EXPECT_TRUE(asset->dataProtected);
    auto list = asset->Data();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->Name(), "Small");
    EXPECT_EQ((*list)[1]->someFloatData, 2.5f);
    // Immutable: the copy handed out is not the asset's.
    (*list)[0]->someIntData = 100;
    // Each Data() call on an immutable asset copies the elements too: the 100 written to the first
    // copy is gone and the authored 1 is still there.
    EXPECT_EQ((*asset->Data())[0]->someIntData, 1);
    // SetData on a protected asset returns normally and only logs, so the refusal has to be
    // checked through the log.
    asset->SetData(list);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Try to set data when data protected SimpleCatalogue"));
}

}  // namespace
}  // namespace ck::test
