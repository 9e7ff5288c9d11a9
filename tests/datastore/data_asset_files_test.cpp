// The data store's assets as authored files under assets/data, loaded by the asset database.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "datastore/examples/simple_model.hpp"
#include "engine/assets/asset_database.hpp"
#include "tests/datastore/datastore_fixture.hpp"

namespace ck::test {
namespace {

using datastore::ScriptableSimpleList;
using datastore::ScriptableSimpleModel;

using DataAssetFilesTest = DataStoreTest;

// Reads authored assets by name through the asset database and checks the flags, the data and the
// save file that result. The model test follows one asset from its authored file to its saved
// text, and the list test shows how the two protection flags act on reads and on writes. The last
// test runs scene text through the database's checker, which must catch an action's unsuitable
// target without running the action.
TEST_F(DataAssetFilesTest, AModelAssetFileFillsFlagsAndDataAndSavesUnderItsStem) {
    Problems problems;
    Asset* loaded = AssetDatabase::Of(engine).GetAsset("SimpleProgress", problems);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(problems.empty()) << problems.front().message;
    // This overload returns the base Asset pointer; the cast gives null if the file produced
    // another type.
    auto* asset = dynamic_cast<ScriptableSimpleModel*>(loaded);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetName(), "SimpleProgress");
    EXPECT_TRUE(asset->storable);
    EXPECT_FALSE(asset->immutable);
    EXPECT_FALSE(asset->dataProtected);
    // The model's own name differs from the asset's: "Progress" is written inside the JSON, while
    // "SimpleProgress" names the save file.
    EXPECT_EQ(asset->Data()->Name(), "Progress");
    EXPECT_EQ(asset->Data()->someIntData, 3);
    // 0.75 has an exact binary form, so comparing floats for equality works here.
    EXPECT_EQ(asset->Data()->someFloatData, 0.75f);
    EXPECT_EQ(asset->Data()->someStringData, "level three");

    ASSERT_TRUE(asset->Save());
    // Comparing the whole text also fixes the field order and the spacing of the saved form.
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
    // Stops the test before the indexing below if the list is short.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->Name(), "Small");
    EXPECT_EQ((*list)[1]->someFloatData, 2.5f);
    // Immutable: the copy handed out is not the asset's.
    (*list)[0]->someIntData = 100;
    // A second Data() call still gives 1, although the copy taken earlier now holds 100.
    EXPECT_EQ((*asset->Data())[0]->someIntData, 1);
    // Setting protected data does not throw; the refusal shows only as a logged error.
    asset->SetData(list);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Try to set data when data protected SimpleCatalogue"));
}

// The actions need data assets of the data store; any other asset is refused when the file is
// checked, with the field's line, instead of failing when the action runs.
TEST_F(DataAssetFilesTest, ActionsNamingAnAssetOfTheWrongKindAreRefusedWhenChecked) {
    struct Case {
        const char* type;
        const char* field;
        const char* asset;
        const char* problem;  // "" when the file is sound
    };
    // The two sound cases pair the load action with a model and the save action with a list. The
    // other three use existing assets of unsuitable types, and the clone action has its own
    // ending, "copied from or filled".
    const Case cases[] = {
        {"LoadScriptable", "scriptableTarget", "SimpleProgress", ""},
        {"SaveScriptable", "scriptableTarget", "SimpleCatalogue", ""},
        {"LoadScriptable", "scriptableTarget", "showcase_boom_sound",
         "Brovik.ScriptableData.Actions.LoadScriptable.scriptableTarget: data asset "
         "\"showcase_boom_sound\" is of type Engine.AudioClip, which cannot be loaded or saved"},
        {"SaveScriptable", "scriptableTarget", "showcase_cube_mesh",
         "Brovik.ScriptableData.Actions.SaveScriptable.scriptableTarget: data asset "
         "\"showcase_cube_mesh\" is of type Engine.Mesh, which cannot be loaded or saved"},
        {"CloneScriptableData", "target", "showcase_bomb_material",
         "Brovik.ScriptableData.Actions.CloneScriptableData.target: data asset "
         "\"showcase_bomb_material\" is of type Engine.Material, which cannot be copied from or "
         "filled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.asset);
        const std::string text = fmt::format(
            "{{\"entities\": [{{\"components\": [{{\"type\": \"{}\", \"fields\": {{\n"
            "\"{}\": {{\"asset\": \"{}\"}}}}}}]}}]}}",
            c.type, c.field, c.asset);
        Problems problems =
            AssetDatabase::Of(engine).CheckText(text, "s.scene.json", AssetFileKind::Scene);
        std::vector<std::string> lines;
        for (const Problem& p : problems)
            lines.push_back(p.ToString());
        if (std::string(c.problem).empty()) {
            EXPECT_THAT(lines, ::testing::IsEmpty());
        } else {
            // ElementsAre with one entry demands exactly one problem. The ending shared by the
            // refused cases is added here and not repeated in the table.
            EXPECT_THAT(lines, ::testing::ElementsAre(std::string("s.scene.json:2: ") + c.problem +
                                                      "; give a data asset of the data store (a "
                                                      "model or a list)"));
        }
    }
}

}  // namespace
}  // namespace ck::test
