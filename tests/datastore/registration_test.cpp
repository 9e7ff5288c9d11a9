// What the type registry knows of the data store: names, bases, fields and operations, and
// that an asset's flags and authored data fill generically through the registered fields
// (as the asset loader does).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/actions/clone_scriptable_data.hpp"
#include "datastore/examples/simple_model.hpp"
#include "engine/core/type_registry.hpp"
#include "tests/datastore/datastore_fixture.hpp"

namespace ck::test {
namespace {

using datastore::ScriptableSimpleList;
using datastore::ScriptableSimpleModel;
using datastore::SimpleModel;
using ::testing::ElementsAre;

// Inherited fields are included, base first, so the ElementsAre checks below also fix the order
// across the class chain.
std::vector<std::string> FieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const FieldInfo* f : type.AllFields())
        names.push_back(f->name);
    return names;
}

// Throws rather than returning null, so a missing registration fails the test with its name
// instead of crashing on a null pointer. Both full names and short ones such as
// "ScriptableSimpleList" are looked up this way.
const TypeInfo& Find(const char* name) {
    const TypeInfo* type = TypeRegistry::Instance().Find(name);
    if (!type)
        throw std::runtime_error(std::string("not registered: ") + name);
    return *type;
}

using DataStoreRegistryTest = DataStoreTest;

TEST_F(DataStoreRegistryTest, ModelsAndAssetsAreRegisteredUnderTheirQualifiedNames) {
    const TypeInfo& simple = Find("Brovik.ScriptableData.Examples.SimpleModel");
    EXPECT_EQ(simple.CppType(), typeid(SimpleModel));
    EXPECT_EQ(simple.Base()->Name(), "Brovik.ScriptableData.Models.Model");
    EXPECT_THAT(FieldNames(simple),
                ElementsAre("name", "someIntData", "someFloatData", "someStringData"));

    const TypeInfo& model = Find("Brovik.ScriptableData.Examples.ScriptableSimpleModel");
    EXPECT_EQ(model.Role(), TypeRole::Asset);
    EXPECT_FALSE(model.IsAbstract());
    // A generic base carries its element's full name in angle brackets. ShortName drops only the
    // outer namespace, so it cannot simply cut at the last dot, which lies inside the brackets.
    EXPECT_EQ(model.Base()->Name(),
              "Brovik.ScriptableData.ScriptableModel<Brovik.ScriptableData.Examples.SimpleModel>");
    EXPECT_EQ(model.Base()->ShortName(),
              "ScriptableModel<Brovik.ScriptableData.Examples.SimpleModel>");
    // Only the concrete asset type can be created; its generic base is registered for its fields
    // and its name.
    EXPECT_TRUE(model.Base()->IsAbstract());
    EXPECT_THAT(FieldNames(model), ElementsAre("storable", "immutable", "dataProtected", "data"));

    const TypeInfo& list = Find("ScriptableSimpleList");
    EXPECT_EQ(list.Base()->Name(),
              "Brovik.ScriptableData.ScriptableList<Brovik.ScriptableData.Examples.SimpleModel>");
    EXPECT_THAT(FieldNames(list), ElementsAre("storable", "immutable", "dataProtected", "data"));
    // In the single-model asset "data" is the model, here it is a list, and elementKind says what
    // each entry is.
    EXPECT_EQ(list.FindField("data")->kind, FieldKind::List);
    EXPECT_EQ(list.FindField("data")->elementKind, FieldKind::Record);

    EXPECT_EQ(Find("Brovik.ScriptableData.Extensions.ListExtensions").ShortName(),
              "ListExtensions");
}

TEST_F(DataStoreRegistryTest, ActionsOfferDoActionAndTheirAssetFields) {
    for (const char* name : {"Brovik.ScriptableData.Actions.CloneScriptableData",
                             "Brovik.ScriptableData.Actions.LoadScriptable",
                             "Brovik.ScriptableData.Actions.SaveScriptable"}) {
        const TypeInfo& type = Find(name);
        EXPECT_EQ(type.Role(), TypeRole::Component) << name;
        // An assert rather than an expect, because the next line dereferences the result.
        ASSERT_NE(type.FindOperation("DoAction"), nullptr) << name;
        EXPECT_FALSE(type.FindOperation("DoAction")->hasParam);
        ASSERT_NE(type.FindField("onAction"), nullptr) << name;
        EXPECT_EQ(type.FindField("onAction")->kind, FieldKind::Event);
        // Framework actions, so scenes wire them like every other action.
        EXPECT_TRUE(type.IsA(&Find("Brovik.Core.Actions.BaseAction"))) << name;
    }
    // onAction comes first, ahead of each action's own asset fields.
    EXPECT_THAT(FieldNames(Find("CloneScriptableData")),
                ElementsAre("onAction", "source", "target"));
    EXPECT_THAT(FieldNames(Find("LoadScriptable")), ElementsAre("onAction", "scriptableTarget"));
    // The source is typed as a plain Asset, so the field's declared type does not narrow it to one
    // kind of data asset.
    EXPECT_EQ(Find("CloneScriptableData").FindField("source")->refTarget, typeid(Asset));
}

// Fills every field present in `fields` through the registry, as an asset file does.
bool FillAsset(Object& asset, const Json& fields, ReadContext& ctx) {
    // Type() gives the registered type of the actual object, and FromObject turns the Object
    // pointer into the one the field walk expects.
    const TypeInfo& type = *asset.Type();
    bool ok = true;
    // The walk goes over registered fields, not over the JSON, so a member that matches no field
    // is passed over without an error.
    type.ForEachField(type.FromObject(&asset), [&](const FieldInfo& f, void* owner) {
        auto it = fields.find(f.name);
        if (it != fields.end())
            ok = f.read(owner, *it, ctx) && ok;
    });
    // The result is false if a single field failed. In the loop the read stands before && ok on
    // purpose: the other way round, the first failure would keep later fields from being read and
    // their errors from being recorded.
    return ok;
}

TEST_F(DataStoreRegistryTest, FlagsAndAuthoredDataFillThroughTheRegisteredFields) {
    std::unique_ptr<Object> made =
        Find("Brovik.ScriptableData.Examples.ScriptableSimpleModel").Create();
    // The cast only borrows; `made` keeps ownership and has to outlive `model`.
    auto* model = dynamic_cast<ScriptableSimpleModel*>(made.get());
    ASSERT_NE(model, nullptr);
    ReadContext ctx;
    ASSERT_TRUE(FillAsset(*model, Json::parse(R"({"storable": false, "dataProtected": true,
                              "data": {"name": "Authored", "someIntData": 4, "someFloatData": 0.5}})"),
                          ctx))
        << ctx.Errors().front();
    // immutable and someStringData are absent from the JSON and keep their defaults, false and the
    // empty string.
    EXPECT_FALSE(model->storable);
    EXPECT_FALSE(model->immutable);
    EXPECT_TRUE(model->dataProtected);
    EXPECT_EQ(model->Data()->Name(), "Authored");
    EXPECT_EQ(model->Data()->someIntData, 4);
    EXPECT_EQ(model->Data()->someStringData, "");

    std::unique_ptr<Object> madeList = Find("ScriptableSimpleList").Create();
    auto* list = dynamic_cast<ScriptableSimpleList*>(madeList.get());
    // The context can be reused because the fill above recorded no errors.
    ASSERT_TRUE(FillAsset(*list, Json::parse(R"({"immutable": true,
                              "data": [{"someIntData": 1}, {"someIntData": 2, "name": "two"}]})"),
                          ctx));
    // The flag is listed before "data" among the fields, yet filling the list still works:
    // immutable limits what Data() hands out, not what the registered field may load.
    EXPECT_TRUE(list->immutable);
    ASSERT_EQ(list->Data()->size(), 2u);
    EXPECT_EQ((*list->Data())[1]->Name(), "two");

    // A wrong value is refused and leaves the authored data as it was.
    auto before = list->Data();
    // A fresh context, so the count covers this fill alone.
    ReadContext bad;
    EXPECT_FALSE(FillAsset(*list, Json::parse(R"({"data": [{"someIntData": "x"}]})"), bad));
    EXPECT_EQ(bad.ErrorCount(), 1);
    // The first element still has its 1, so the refused list was not applied in part.
    EXPECT_EQ((*list->Data())[0]->someIntData, 1);
}

// Every use of a model asset goes through its model, so a file cannot take it away.
TEST_F(DataStoreRegistryTest, NullDataIsRefusedAndTheAuthoredModelStays) {
    std::unique_ptr<Object> made =
        Find("Brovik.ScriptableData.Examples.ScriptableSimpleModel").Create();
    auto* model = dynamic_cast<ScriptableSimpleModel*>(made.get());
    ASSERT_NE(model, nullptr);
    // Kept to compare identity later: the asset must still hold this very model, not an equal
    // replacement.
    const auto before = model->Data();
    ReadContext ctx;
    EXPECT_FALSE(FillAsset(*model, Json::parse(R"({"data": null})"), ctx));
    // An assert, because front() on an empty error list would be undefined.
    ASSERT_EQ(ctx.ErrorCount(), 1);
    EXPECT_THAT(ctx.Errors().front(), ::testing::HasSubstr("a data asset always holds a model"));
    EXPECT_EQ(model->Data(), before);
    // The asset needs a name before Save, since its file is named after it. A successful save then
    // shows that the model is still usable after the refused null.
    model->SetName("Authored");
    EXPECT_TRUE(model->Save());
}

}  // namespace
}  // namespace ck::test
