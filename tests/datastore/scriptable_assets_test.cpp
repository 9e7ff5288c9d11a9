/*
 * Exercises two kinds of data asset, one holding a single model and one holding a list, through
 * setting, filling, reading, saving and loading. A typical test makes a named asset, sets its
 * flags, attaches Watch to record events, acts, and then compares pointers to tell a shared object
 * from a copy. Files and captured log messages come from the fixture, and messages are compared
 * word for word. The two kinds differ: Fill on a model bypasses the protection, copying and event
 * of SetData, while Fill on a list goes through it, and a missing file is silent for a model but
 * an error for a list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datastore/examples/simple_model.hpp"
#include "datastore/storage/json_storage_service.hpp"
#include "engine/core/errors.hpp"
#include "tests/datastore/datastore_fixture.hpp"

namespace ck::test {
namespace {

using datastore::ModelList;
using datastore::ModelListPtr;
using datastore::ScriptableSimpleList;
using datastore::ScriptableSimpleModel;
using datastore::SimpleModel;
using ::testing::ElementsAre;

// Sets all four fields, so that one lost in a copy or in a file shows up as a difference.
std::shared_ptr<SimpleModel> Simple(const std::string& name, int i, float f, const std::string& s) {
    auto model = std::make_shared<SimpleModel>();
    model->SetName(name);
    model->someIntData = i;
    model->someFloatData = f;
    model->someStringData = s;
    return model;
}

// The vector is moved into the list, so no model is cloned here and a null element is passed on as
// it is.
ModelListPtr<SimpleModel> SimpleList(std::vector<std::shared_ptr<SimpleModel>> items) {
    return std::make_shared<ModelList<SimpleModel>>(std::move(items));
}

// Compares content only, so callers check identity separately. Floats are compared exactly, which
// holds because the values are copied and not computed.
void ExpectSame(const SimpleModel& a, const SimpleModel& b) {
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.someIntData, b.someIntData);
    EXPECT_EQ(a.someFloatData, b.someFloatData);
    EXPECT_EQ(a.someStringData, b.someStringData);
}

// Records the order in which an asset's three events fire.
template <class A>
std::vector<std::string>& Watch(A& asset, std::vector<std::string>& events) {
    // The listeners keep a reference to the caller's vector, so it has to outlive every event the
    // asset raises. Events raised before this call are not recorded, which lets a test set its
    // starting data first.
    asset.onLoad.AddListener([&events] { events.push_back("onLoad"); });
    asset.onSave.AddListener([&events] { events.push_back("onSave"); });
    asset.onSetData.AddListener([&events] { events.push_back("onSetData"); });
    return events;
}

using ScriptableModelTest = DataStoreTest;
using ScriptableListTest = DataStoreTest;

TEST_F(ScriptableModelTest, MutableAssetHandsOutAndStoresTheObjectItself) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Progress");
    std::vector<std::string> events;
    Watch(asset, events);
    auto model = Simple("m", 1, 2, "3");
    asset.SetData(model);
    // Comparing shared pointers compares addresses, so this shows that the asset returns the very
    // object it was given.
    EXPECT_EQ(asset.Data(), model);
    asset.Data()->someIntData = 10;  // a write through Data lands on the asset
    EXPECT_EQ(model->someIntData, 10);
    // The single entry comes from SetData; changing a field through Data raises nothing.
    EXPECT_THAT(events, ElementsAre("onSetData"));
}

TEST_F(ScriptableModelTest, ImmutableAssetHandsOutAndTakesInCopiesOnly) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Settings");
    auto authored = Simple("authored", 5, 0.5f, "five");
    // Stored while the asset is still mutable, so it holds this object itself, and the copies seen
    // below are made when Data is read.
    asset.SetData(authored);
    asset.immutable = true;

    auto first = asset.Data();
    auto second = asset.Data();
    // Both results are still alive here, so different addresses really mean different objects and
    // not a reused one.
    EXPECT_NE(first, second);
    EXPECT_NE(first, authored);
    ExpectSame(*first, *second);
    // The write reaches only the copy: the next read still gives 5, not 99.
    first->someIntData = 99;
    EXPECT_EQ(asset.Data()->someIntData, 5);

    auto incoming = Simple("incoming", 7, 0.25f, "seven");
    // With the flag on, SetData copies as well. Had it kept the caller's object, the write of 100
    // that follows would show up in place of 7.
    asset.SetData(incoming);
    incoming->someIntData = 100;  // the asset took a copy
    EXPECT_EQ(asset.Data()->someIntData, 7);
    EXPECT_EQ(asset.Data()->Name(), "incoming");
}

TEST_F(ScriptableModelTest, ProtectedAssetRefusesSetDataButLoadStillReplaces) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Money");
    auto original = Simple("kept", 1, 1, "one");
    asset.SetData(original);
    // The file gets someIntData 1 and memory is then changed to 2, so the 1 read at the end can
    // only come from the file.
    ASSERT_TRUE(asset.Save());
    asset.Data()->someIntData = 2;  // differs from the file now
    asset.dataProtected = true;
    std::vector<std::string> events;
    Watch(asset, events);
    log.Clear();

    // A refusal is logged as an error and not thrown, so only the log and the unchanged pointer
    // show that the call did nothing.
    asset.SetData(Simple("refused", 9, 9, "nine"));
    EXPECT_EQ(asset.Data(), original);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Try to set data when data protected Money"});
    EXPECT_TRUE(events.empty());

    // Protection guards SetData, not Load, which puts a new object in place and raises onLoad
    // without onSetData.
    EXPECT_TRUE(asset.Load());
    EXPECT_NE(asset.Data(), original);
    EXPECT_EQ(asset.Data()->someIntData, 1);
    EXPECT_THAT(events, ElementsAre("onLoad"));
}

TEST_F(ScriptableModelTest, FillStoresTheGivenModelEvenWhenProtected) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Target");
    // Either flag would show if Fill used SetData: protection would refuse the model, and
    // immutability would store a copy of it.
    asset.dataProtected = true;
    asset.immutable = true;
    std::vector<std::string> events;
    Watch(asset, events);
    auto model = Simple("filled", 3, 3, "three");
    // std::any_cast matches the exact type, so the any has to hold a shared_ptr to SimpleModel.
    asset.Fill(std::any(model));
    // No copy, no event, no protection: Clone (immutable or not) shows the filled content.
    auto copy = std::any_cast<std::shared_ptr<SimpleModel>>(asset.Clone());
    ExpectSame(*copy, *model);
    EXPECT_NE(copy, model);
    // An immutable asset returns copies, so comparing pointers cannot show that Fill kept this
    // object. A write to it can: the copy made afterwards reads 4, not 3.
    model->someIntData = 4;
    EXPECT_EQ(asset.Data()->someIntData, 4);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

TEST_F(ScriptableModelTest, FillWithAnotherKindOfDataIsAnInvalidCastAndChangesNothing) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Target");
    // A fresh asset already holds a model, and each refused call below must leave this same
    // pointer in place.
    auto before = asset.Data();
    EXPECT_THROW(asset.Fill(std::any(SimpleList({Simple("a", 1, 1, "")}))), InvalidCastError);
    EXPECT_THROW(asset.Fill(std::any(42)), InvalidCastError);
    EXPECT_THROW(asset.Fill(std::any()), InvalidCastError);
    // Here the type matches but the pointer is null, so it is refused as a bad argument and not as
    // a bad cast.
    EXPECT_THROW(asset.Fill(std::any(std::shared_ptr<SimpleModel>())), ArgumentError);
    EXPECT_THROW(asset.SetData(nullptr), ArgumentError);
    EXPECT_EQ(asset.Data(), before);
}

TEST_F(ScriptableModelTest, SaveThenLoadGivesAnEqualModelAndRaisesOnSaveThenOnLoad) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Progress");
    // These values are hard to carry through text: 0.1f has no exact binary form, and the string
    // needs its quotes and newline escaped and its accented letters kept.
    auto saved = Simple("Level 3", 3, 0.1f, "ünïcødé \"quoted\"\n");
    asset.SetData(saved);
    std::vector<std::string> events;
    Watch(asset, events);
    log.Clear();

    EXPECT_TRUE(asset.Save());
    // Without this change, a Load that did nothing would still leave 3 in the asset and pass the
    // value check.
    asset.Data()->someIntData = 1000;  // a run-time change after saving
    EXPECT_TRUE(asset.Load());

    EXPECT_NE(asset.Data(), saved);  // a new object
    EXPECT_EQ(asset.Data()->someIntData, 3);
    EXPECT_EQ(asset.Data()->Name(), "Level 3");
    EXPECT_EQ(asset.Data()->someFloatData, 0.1f);
    EXPECT_EQ(asset.Data()->someStringData, "ünïcødé \"quoted\"\n");
    EXPECT_THAT(events, ElementsAre("onSave", "onLoad"));
    EXPECT_EQ(
        log.Messages(LogLevel::Info),
        (std::vector<std::string>{"Save Model Success: Progress", "Load Model Success: Progress"}));
    // Load logged last, so this is its success record, and the context must be this asset itself,
    // compared by address.
    EXPECT_EQ(log.Records().back().context, &asset);
}

TEST_F(ScriptableModelTest, TheFileIsTheModelAsOneCompactObject) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Example");
    asset.SetData(Simple("Example", 42, 0.1f, "hi"));
    ASSERT_TRUE(asset.Save());
    // The float is written as 0.1 and not as the longer digits its value has as a double
    // (0.10000000149...), and there are no spaces between members.
    EXPECT_EQ(ReadFile("Example"),
              R"({"name":"Example","someIntData":42,"someFloatData":0.1,"someStringData":"hi"})");

    // A fresh asset stores its constructor defaults.
    auto& fresh = MakeAsset<ScriptableSimpleModel>("Fresh");
    ASSERT_TRUE(fresh.Save());
    // A whole float keeps its decimal point, 0.0, while an integer is written as plain 0.
    EXPECT_EQ(ReadFile("Fresh"),
              R"({"name":"","someIntData":0,"someFloatData":0.0,"someStringData":""})");
}

TEST_F(ScriptableModelTest, LoadWithoutAFileFailsSilentlyAndKeepsTheData) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Nothing");
    auto before = asset.Data();
    std::vector<std::string> events;
    Watch(asset, events);
    EXPECT_FALSE(asset.Load());
    EXPECT_EQ(asset.Data(), before);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(ScriptableModelTest, AbsentMembersKeepTheModelsDefaultsAndUnknownOnesAreIgnored) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Partial");
    // The old values all differ from the defaults, so anything left over would be seen, such as 8
    // in place of 0.
    asset.SetData(Simple("old", 8, 8, "eight"));
    WriteFile("Partial", R"({"someStringData": "only this", "extra": {"deep": [1, 2]}})");
    ASSERT_TRUE(asset.Load());
    // Defaults of a new SimpleModel, not the old data.
    EXPECT_EQ(asset.Data()->Name(), "");
    EXPECT_EQ(asset.Data()->someIntData, 0);
    EXPECT_EQ(asset.Data()->someStringData, "only this");
}

TEST_F(ScriptableModelTest, NotStorableRefusesSaveAndLoadAndTouchesNoFile) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Local");
    asset.storable = false;
    EXPECT_FALSE(asset.Storable());
    // With a readable file present, a false from Load must come from the flag, since a model asset
    // also returns false when the file is missing.
    WriteFile("Local", R"({"someIntData": 5})");
    auto before = asset.Data();
    std::vector<std::string> events;
    Watch(asset, events);

    EXPECT_FALSE(asset.Save());
    EXPECT_FALSE(asset.Load());
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Local Not Storable", "Local Not Storable"}));
    // The space after the colon matters too: Save writes compact text, so even rewriting the same
    // value would change the file.
    EXPECT_EQ(ReadFile("Local"), R"({"someIntData": 5})");
    EXPECT_EQ(asset.Data(), before);
    EXPECT_TRUE(events.empty());
}

TEST_F(ScriptableModelTest, TheStoragePathIsTheDataFolderTheNameAndJson) {
    const auto files = folder.Path() / "data" / "app" / "files";
    // The test does not create these nested folders itself, so they have to be made by the time
    // Save has written its file.
    DataFolder::SetOverride(files);
    // The extension carries no dot; GetStoragePath puts it between name and extension. Wrapping
    // the literal in std::string makes this a comparison of text and not of pointers.
    EXPECT_EQ(datastore::JsonStorageService<SimpleModel>::FileExtension, std::string("json"));
    EXPECT_EQ(datastore::JsonStorageService<SimpleModel>::GetStoragePath("Progress"),
              files.string() + "/Progress.json");
    auto& asset = MakeAsset<ScriptableSimpleModel>("Progress");
    ASSERT_TRUE(asset.Save());
    EXPECT_TRUE(std::filesystem::is_regular_file(files / "Progress.json"));
}

TEST_F(ScriptableModelTest, NamesThatWouldLeaveTheFolderAreRefused) {
    // The names are empty, climbing, nested, absolute and with a backslash, which counts as a
    // separator here even where the file system allows it in a name.
    for (const char* name : {"", "../Escape", "sub/Progress", "/abs/Progress", "back\\slash"}) {
        auto& asset = MakeAsset<ScriptableSimpleModel>(name);
        EXPECT_THROW(asset.Save(), ArgumentError) << name;
        EXPECT_THROW(asset.Load(), ArgumentError) << name;
    }
    // Nothing may be written inside the folder or beside it, where "../Escape" would have ended up
    // as Escape.json.
    EXPECT_TRUE(folder.Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "Escape.json"));
}

TEST_F(ScriptableListTest, MutableListIsSharedAndImmutableListIsCopiedElementByElement) {
    auto& asset = MakeAsset<ScriptableSimpleList>("Shapes");
    auto list = SimpleList({Simple("a", 1, 1, "x"), Simple("b", 2, 2, "y")});
    asset.SetData(list);
    EXPECT_EQ(asset.Data(), list);
    list->push_back(Simple("c", 3, 3, "z"));  // the same list object: the asset sees it
    EXPECT_EQ(asset.Data()->size(), 3u);

    asset.immutable = true;
    auto first = asset.Data();
    auto second = asset.Data();
    EXPECT_NE(first, second);
    ASSERT_EQ(first->size(), 3u);
    // list is still the object inside the asset, so its elements are the originals. Different
    // addresses with equal content mean that the elements were cloned, not just the vector that
    // holds them.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE((*first)[i], (*list)[i]);
        ExpectSame(*(*first)[i], *(*list)[i]);
    }
    (*first)[0]->someIntData = 50;
    // Emptying the copy leaves three elements in the asset, and the write of 50 above leaves its
    // first element at 1.
    first->clear();
    EXPECT_EQ(asset.Data()->size(), 3u);
    EXPECT_EQ((*asset.Data())[0]->someIntData, 1);

    auto incoming = SimpleList({Simple("in", 4, 4, "w")});
    // Copying only the list would not be enough: its elements would still be shared, and the write
    // of 40 below would reach the asset.
    asset.SetData(incoming);
    (*incoming)[0]->someIntData = 40;
    EXPECT_EQ((*asset.Data())[0]->someIntData, 4);
}

TEST_F(ScriptableListTest, FillGoesThroughSetDataSoProtectionAndCopyingApply) {
    auto& asset = MakeAsset<ScriptableSimpleList>("Segments");
    auto before = asset.Data();
    std::vector<std::string> events;
    Watch(asset, events);
    asset.dataProtected = true;
    // The refused Fill leaves the same traces as a refused SetData: its error text, no event and
    // the old list.
    asset.Fill(std::any(SimpleList({Simple("x", 1, 1, "")})));
    EXPECT_EQ(asset.Data(), before);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Try to set data when data protected Segments"});
    EXPECT_TRUE(events.empty());

    asset.dataProtected = false;
    asset.immutable = true;
    auto filled = SimpleList({Simple("y", 2, 2, "")});
    // The event shows that the list went through SetData, and the stored 2, untouched by the later
    // 20, shows that its elements were copied.
    asset.Fill(std::any(filled));
    EXPECT_THAT(events, ElementsAre("onSetData"));
    (*filled)[0]->someIntData = 20;
    EXPECT_EQ((*asset.Data())[0]->someIntData, 2);

    EXPECT_THROW(asset.Fill(std::any(Simple("model", 1, 1, ""))), InvalidCastError);
}

TEST_F(ScriptableListTest, SaveThenLoadKeepsOrderAndNoneElements) {
    auto& asset = MakeAsset<ScriptableSimpleList>("Catalogue");
    // The null sits in the middle on purpose of position: if it were dropped on the way, "third"
    // would move from index 2 to index 1.
    asset.SetData(
        SimpleList({Simple("first", 1, 0.5f, "a"), nullptr, Simple("third", 3, -1, "c")}));
    std::vector<std::string> events;
    Watch(asset, events);
    log.Clear();

    ASSERT_TRUE(asset.Save());
    // The array is wrapped in an object under Data, and the null element is written as JSON null.
    // The two raw strings join into one text without a line break.
    EXPECT_EQ(
        ReadFile("Catalogue"),
        R"({"Data":[{"name":"first","someIntData":1,"someFloatData":0.5,"someStringData":"a"},)"
        R"(null,{"name":"third","someIntData":3,"someFloatData":-1.0,"someStringData":"c"}]})");
    // With the asset emptied, the three elements below can only come from the file. This call
    // raises onSetData, so the events are cleared before Load.
    asset.SetData(SimpleList({}));
    events.clear();
    ASSERT_TRUE(asset.Load());

    auto loaded = asset.Data();
    ASSERT_EQ(loaded->size(), 3u);
    EXPECT_EQ((*loaded)[0]->Name(), "first");
    EXPECT_EQ((*loaded)[0]->someFloatData, 0.5f);
    EXPECT_EQ((*loaded)[1], nullptr);
    EXPECT_EQ((*loaded)[2]->someIntData, 3);
    EXPECT_THAT(events, ElementsAre("onLoad"));
    EXPECT_EQ(
        log.Messages(LogLevel::Info),
        (std::vector<std::string>{"Save List Success: Catalogue", "Load List Success: Catalogue"}));
}

TEST_F(ScriptableListTest, LoadWithoutAFileLogsAndKeepsTheList) {
    auto& asset = MakeAsset<ScriptableSimpleList>("Missing");
    auto before = SimpleList({Simple("kept", 1, 1, "")});
    asset.SetData(before);
    std::vector<std::string> events;
    Watch(asset, events);
    EXPECT_FALSE(asset.Load());
    EXPECT_EQ(asset.Data(), before);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"No Stored data to Load: Missing"});
    EXPECT_TRUE(events.empty());
}

TEST_F(ScriptableListTest, AFileWithoutDataLoadsAsAnEmptyList) {
    auto& asset = MakeAsset<ScriptableSimpleList>("Old");
    asset.SetData(SimpleList({Simple("authored", 1, 1, "")}));
    // The text is valid JSON but has no Data member, so the list is replaced by an empty one,
    // neither kept nor set to null, and Items is ignored.
    WriteFile("Old", R"({"Items": [{"someIntData": 1}]})");
    ASSERT_TRUE(asset.Load());
    ASSERT_NE(asset.Data(), nullptr);
    EXPECT_TRUE(asset.Data()->empty());
}

// Of a repeated member the last one counts, as for every JSON object the engine reads.
TEST_F(ScriptableListTest, ARepeatedDataMemberLoadsItsLastValue) {
    auto& asset = MakeAsset<ScriptableSimpleList>("Twice");
    // The first Data holds a string where an integer belongs and would fail if it were converted,
    // so a successful load shows that only the last one is.
    WriteFile("Twice",
              R"({"Data":[{"someIntData":"bad"}],"Data":[{"someIntData":2},{"someIntData":3}]})");
    ASSERT_TRUE(asset.Load());
    ASSERT_EQ(asset.Data()->size(), 2u);
    EXPECT_EQ((*asset.Data())[1]->someIntData, 3);

    auto before = asset.Data();
    // The other way round, the good first Data is no fallback: the last one is a number, so Load
    // throws and the list already held stays in place.
    WriteFile("Twice", R"({"Data":[{"someIntData":1}],"Data":5})");
    EXPECT_THROW(asset.Load(), FormatError);
    EXPECT_EQ(asset.Data(), before);
}

TEST_F(ScriptableListTest, NotStorableRefusesSaveAndLoad) {
    auto& asset = MakeAsset<ScriptableSimpleList>("Scratch");
    asset.storable = false;
    EXPECT_FALSE(asset.Save());
    EXPECT_FALSE(asset.Load());
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Scratch Not Storable", "Scratch Not Storable"}));
    // Save is refused before it creates a file, so the folder stays empty.
    EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace ck::test
