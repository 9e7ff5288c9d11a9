/*
 * Checks the actions that clone, load and save data assets: what they do to the asset, when they
 * report back and how they fail. AddAction creates an action whose onAction event writes into a
 * list, and tests hook asset events to the same list, so the order between the two can be
 * compared. Run calls DoAction by name inside the engine's guard, which turns a thrown error into
 * a log record. Failures are therefore read from the log and not caught as exceptions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datastore/actions/clone_scriptable_data.hpp"
#include "datastore/actions/load_scriptable.hpp"
#include "datastore/actions/save_scriptable.hpp"
#include "datastore/examples/simple_model.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "tests/datastore/datastore_fixture.hpp"

namespace ck::test {
namespace {

using datastore::CloneScriptableData;
using datastore::LoadScriptable;
using datastore::ModelList;
using datastore::SaveScriptable;
using datastore::ScriptableSimpleList;
using datastore::ScriptableSimpleModel;
using datastore::SimpleModel;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A data asset that is neither storable nor cloneable in kind.
class PlainAsset : public Asset {};
// The registered name is the one that appears in the expected error messages below.
CK_REGISTER_TYPE(PlainAsset, "Tests.DataStore.PlainAsset") {}

// Each call makes a new object, so comparing pointers later tells a copy from the original.
std::shared_ptr<SimpleModel> Simple(const std::string& name, int i) {
    auto model = std::make_shared<SimpleModel>();
    model->SetName(name);
    model->someIntData = i;
    return model;
}

class DataActionsTest : public DataStoreTest {
  protected:
    template <class A>
    A& AddAction(std::vector<std::string>& calls) {
        // Capturing the reference parameter by reference binds to the caller's vector itself, so
        // the listener stays valid after this function returns, as long as that vector lives.
        A* action = Make("Action")->AddComponent<A>();
        action->onAction.AddListener([&calls] { calls.push_back("onAction"); });
        return *action;
    }
    // Runs DoAction the way a wired event does: by name, inside the engine's callback guard.
    void Run(Component& action) {
        // The component passed to the guard becomes the context of the log record when the call
        // throws.
        Engine::Guard(&action, [&] { action.Type()->Invoke(action, "DoAction"); });
    }
    std::vector<std::string> calls;
};

TEST_F(DataActionsTest, CloneScriptableDataFillsTheTargetWithACopy) {
    auto& source = MakeAsset<ScriptableSimpleModel>("Source");
    auto& target = MakeAsset<ScriptableSimpleModel>("Target");
    source.SetData(Simple("authored", 5));
    target.dataProtected = true;  // a model asset's Fill ignores protection
    auto& action = AddAction<CloneScriptableData>(calls);
    action.source = &source;
    action.target = &target;
    target.onSetData.AddListener([this] { calls.push_back("onSetData"); });

    Run(action);
    // Different pointers with equal contents: the target got its own object and does not share the
    // source's.
    EXPECT_NE(target.Data(), source.Data());
    EXPECT_EQ(target.Data()->Name(), "authored");
    EXPECT_EQ(target.Data()->someIntData, 5);
    // onSetData is missing from the list because filling a model asset does not go through its
    // setter; the list asset in the next test behaves differently.
    EXPECT_THAT(calls, ElementsAre("onAction"));
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

TEST_F(DataActionsTest, CloneScriptableDataIntoAListGoesThroughItsSetter) {
    auto& source = MakeAsset<ScriptableSimpleList>("Source");
    auto& target = MakeAsset<ScriptableSimpleList>("Target");
    source.SetData(std::make_shared<ModelList<SimpleModel>>(
        ModelList<SimpleModel>{Simple("a", 1), Simple("b", 2)}));
    target.onSetData.AddListener([this] { calls.push_back("onSetData"); });
    auto& action = AddAction<CloneScriptableData>(calls);
    action.source = &source;
    action.target = &target;

    Run(action);
    ASSERT_EQ(target.Data()->size(), 2u);
    // The elements are copied too, not just the list that holds them, so editing an entry of the
    // target leaves the source alone.
    EXPECT_NE((*target.Data())[0], (*source.Data())[0]);
    EXPECT_EQ((*target.Data())[1]->Name(), "b");
    // The setter runs inside DoAction, so its event comes before the action's own.
    EXPECT_THAT(calls, ElementsAre("onSetData", "onAction"));

    target.dataProtected = true;
    calls.clear();
    // Emptying the source makes a wrong copy visible: had it gone through, the target would hold 0
    // entries instead of 2.
    source.Data()->clear();
    Run(action);
    EXPECT_EQ(target.Data()->size(), 2u);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Try to set data when data protected Target"});
    // A protected list logs the refusal but does not throw, so the action still finishes and
    // raises onAction, without onSetData.
    EXPECT_THAT(calls, ElementsAre("onAction"));
}

TEST_F(DataActionsTest, LoadAndSaveScriptableCallTheAsset) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Progress");
    asset.SetData(Simple("saved", 1));
    asset.onSave.AddListener([this] { calls.push_back("onSave"); });
    asset.onLoad.AddListener([this] { calls.push_back("onLoad"); });
    auto& save = AddAction<SaveScriptable>(calls);
    auto& load = AddAction<LoadScriptable>(calls);
    save.scriptableTarget = &asset;
    load.scriptableTarget = &asset;

    Run(save);
    // Changes only the value in memory. Load has to bring back the saved 1, which shows that it
    // really read what Save wrote.
    asset.Data()->someIntData = 2;
    Run(load);
    EXPECT_EQ(asset.Data()->someIntData, 1);
    EXPECT_THAT(calls, ElementsAre("onSave", "onAction", "onLoad", "onAction"));
}

// A wrong or missing asset fails the call with an error in the log, nothing is changed and
// onAction does not follow.
TEST_F(DataActionsTest, AMisfitAssetFailsTheCallAndChangesNothing) {
    auto& plain = MakeAsset<PlainAsset>("Plain");
    auto& model = MakeAsset<ScriptableSimpleModel>("Model");
    auto& list = MakeAsset<ScriptableSimpleList>("List");
    auto kept = Simple("kept", 9);
    model.SetData(kept);
    auto keptList = list.Data();
    // No case here may write this file; its exact text is compared at the end to show that no save
    // slipped through.
    WriteFile("Model", R"({"someIntData": 1})");

    auto& cloneFromPlain = AddAction<CloneScriptableData>(calls);
    cloneFromPlain.source = &plain;
    cloneFromPlain.target = &model;
    auto& cloneIntoPlain = AddAction<CloneScriptableData>(calls);
    cloneIntoPlain.source = &model;
    cloneIntoPlain.target = &plain;
    // Both assets can be cloned, but a list does not fit into a model, so the error comes from the
    // target refusing the data.
    auto& cloneAcrossKinds = AddAction<CloneScriptableData>(calls);
    cloneAcrossKinds.source = &list;
    cloneAcrossKinds.target = &model;
    // Only the source is left unset, which must give a missing reference and not a cast error.
    auto& cloneUnset = AddAction<CloneScriptableData>(calls);
    cloneUnset.target = &model;
    auto& loadPlain = AddAction<LoadScriptable>(calls);
    loadPlain.scriptableTarget = &plain;
    auto& savePlain = AddAction<SaveScriptable>(calls);
    savePlain.scriptableTarget = &plain;
    auto& loadUnset = AddAction<LoadScriptable>(calls);

    // Each text is only the beginning of the expected message; the rest may vary.
    const std::vector<std::pair<Component*, const char*>> cases = {
        {&cloneFromPlain,
         "InvalidCastError: Tests.DataStore.PlainAsset 'Plain' is not "
         "IScriptableCloneable"},
        {&cloneIntoPlain,
         "InvalidCastError: Tests.DataStore.PlainAsset 'Plain' is not "
         "IScriptableCloneable"},
        {&cloneAcrossKinds,
         "InvalidCastError: Brovik.ScriptableData.Examples."
         "ScriptableSimpleModel 'Model' cannot be filled with"},
        {&cloneUnset, "MissingReferenceError: "},
        {&loadPlain,
         "InvalidCastError: Tests.DataStore.PlainAsset 'Plain' is not "
         "IScriptableStorable"},
        {&savePlain,
         "InvalidCastError: Tests.DataStore.PlainAsset 'Plain' is not "
         "IScriptableStorable"},
        {&loadUnset, "MissingReferenceError: "},
    };
    for (const auto& [action, error] : cases) {
        // Cleared before each case, so that exactly one record can be demanded for it.
        log.Clear();
        Run(*action);
        ASSERT_EQ(log.Records().size(), 1u) << error;
        EXPECT_THAT(log.Records()[0].message, ::testing::StartsWith(error));
        // The record points at the action that failed, not at the asset it was given.
        EXPECT_EQ(log.Records()[0].context, action);
    }
    // None of the seven failed calls went on to raise onAction.
    EXPECT_TRUE(calls.empty());
    // Comparing shared pointers compares addresses, so the asset must still hold the very same
    // object.
    EXPECT_EQ(model.Data(), kept);
    EXPECT_EQ(list.Data(), keptList);
    EXPECT_EQ(ReadFile("Model"), R"({"someIntData": 1})");
}

TEST_F(DataActionsTest, ABadFileReachesTheCallbackBoundaryAsAnError) {
    auto& asset = MakeAsset<ScriptableSimpleList>("Broken");
    auto kept = asset.Data();
    // A text stands where a number belongs. The error names the spot as a path: key Data, element
    // 0, field someIntData.
    WriteFile("Broken", R"({"Data": [{"someIntData": "x"}]})");
    auto& load = AddAction<LoadScriptable>(calls);
    load.scriptableTarget = &asset;
    Run(load);
    // The file set aside (a warning saying where), then the error.
    ASSERT_EQ(log.Records().size(), 2u);
    EXPECT_THAT(log.Records()[0].message, ::testing::HasSubstr(".unreadable-"));
    EXPECT_THAT(log.Records()[1].message,
                ::testing::StartsWith("FormatError: Cannot read data file '" +
                                      FileOf("Broken").string() + "': /Data/0/someIntData"));
    // Reading fails before the asset's list is replaced, so the old object stays in place.
    EXPECT_EQ(asset.Data(), kept);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace ck::test
