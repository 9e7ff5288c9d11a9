/*
 * Exercises models through their registered fields: change notification, cloning, and the trip to
 * JSON and back. Small models defined here are registered with CK_REGISTER_RECORD, and that field
 * list decides what a clone or a JSON text contains and in which order. WriteModelJson turns a
 * model into a Json value, DumpJson turns that into text, and ReadModelJson fills an existing
 * model in place, so whatever the input leaves out keeps its value. The tests need a running
 * engine because references point at live entities and are only valid within one run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "datastore/examples/simple_model.hpp"
#include "datastore/models/model.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/type_registry.hpp"
#include "tests/datastore/datastore_fixture.hpp"

namespace ck::test {
namespace {

using datastore::Model;
using datastore::SimpleModel;

// A model whose setters go through SetField, as game models' properties do.
struct CounterModel : Model {
    static constexpr const char* kTypeName = "Tests.DataStore.CounterModel";
    int count = 0;
    // Returns true only when the value differed and was stored; the string is the property name
    // that listeners receive.
    bool SetCount(int value) { return SetField(count, value, "Count"); }
};
// Base<Model>() brings in the fields registered for Model, so the name does not have to be listed
// again.
CK_REGISTER_RECORD(CounterModel, CounterModel::kTypeName) {
    type.Base<Model>().Field("count", &CounterModel::count);
}

// Constructor defaults that are not zero, a vector, a list, a nested record and a reference.
struct Stats {
    int hp = 7;
    float armour = 0.5f;
};
CK_REGISTER_RECORD(Stats, "Tests.DataStore.Stats") {
    type.Field("hp", &Stats::hp).Field("armour", &Stats::armour);
}
// Defaults other than zero let the reader tests tell a default that was kept from a field that was
// reset.
struct RichModel : Model {
    static constexpr const char* kTypeName = "Tests.DataStore.RichModel";
    int level = 3;
    float speed = 2.5f;
    bool unlocked = true;
    glm::vec3 offset{1, 2, 3};
    std::vector<int> scores{1, 2};
    Stats stats;
    Ref<Entity> prefab;
};
CK_REGISTER_RECORD(RichModel, RichModel::kTypeName) {
    type.Base<Model>()
        .Field("level", &RichModel::level)
        .Field("speed", &RichModel::speed)
        .Field("unlocked", &RichModel::unlocked)
        .Field("offset", &RichModel::offset)
        .Field("scores", &RichModel::scores)
        .Field("stats", &RichModel::stats)
        .Field("prefab", &RichModel::prefab);
}

using ModelTest = EngineTest;

TEST_F(ModelTest, NameRaisesPropertyChangedOnlyWhenItChanges) {
    SimpleModel model;
    std::vector<std::string> changes;
    // Starts as null, so the later comparison with &model also proves that the listener ran.
    Model* sender = nullptr;
    model.PropertyChanged.AddListener([&](Model* const& from, const std::string& property) {
        sender = from;
        changes.push_back(property);
    });

    model.SetName("");  // the default: no change
    EXPECT_TRUE(changes.empty());
    model.SetName("Hero");
    EXPECT_EQ(changes, std::vector<std::string>{"Name"});
    EXPECT_EQ(sender, &model);
    EXPECT_EQ(model.Name(), "Hero");
    model.SetName("Hero");
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(ModelTest, SetFieldReportsWhetherItStored) {
    CounterModel model;
    int raised = 0;
    model.PropertyChanged.AddListener([&](Model* const&, const std::string& property) {
        EXPECT_EQ(property, "Count");
        ++raised;
    });
    // Zero is already the initial count, so nothing is stored. Of the three calls only the first
    // SetCount(5) changes anything, hence one event.
    EXPECT_FALSE(model.SetCount(0));
    EXPECT_TRUE(model.SetCount(5));
    EXPECT_FALSE(model.SetCount(5));
    EXPECT_EQ(model.count, 5);
    EXPECT_EQ(raised, 1);
}

// Every field is moved off its default first, so a field that the clone missed would show up as
// the default.
TEST_F(ModelTest, CloneCopiesSerializedFieldsButNotListeners) {
    Entity* prefab = Make("Bullet");
    RichModel original;
    original.SetName("Gun");
    original.level = 9;
    original.speed = 0.1f;
    original.unlocked = false;
    original.offset = {4, 5, 6};
    original.scores = {3, 1, 4};
    original.stats = Stats{20, 0.75f};
    original.prefab = prefab;
    int raised = 0;
    original.PropertyChanged.AddListener([&](Model* const&, const std::string&) { ++raised; });

    std::shared_ptr<RichModel> copy = original.Clone<RichModel>();
    ASSERT_NE(copy.get(), &original);
    EXPECT_EQ(copy->Name(), "Gun");
    EXPECT_EQ(copy->level, 9);
    EXPECT_EQ(copy->speed, 0.1f);
    EXPECT_FALSE(copy->unlocked);
    EXPECT_EQ(copy->offset, glm::vec3(4, 5, 6));
    EXPECT_EQ(copy->scores, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(copy->stats.hp, 20);
    EXPECT_EQ(copy->stats.armour, 0.75f);
    EXPECT_EQ(copy->prefab.TryGet(), prefab);  // a reference within the run survives

    // Had the listener been copied, renaming the copy would have raised the counter.
    copy->SetName("Other");
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(copy->PropertyChanged.CodeListenerCount(), 0);
    EXPECT_EQ(original.Name(), "Gun");
}

TEST_F(ModelTest, CloneIntoABaseTypeTakesOnlyItsFields) {
    SimpleModel original;
    original.SetName("Only the name");
    original.someIntData = 4;
    std::shared_ptr<Model> copy = original.Clone<Model>();
    EXPECT_EQ(copy->Name(), "Only the name");
    // The null cast shows that the copy is a plain Model, not a SimpleModel seen through its base,
    // so someIntData has nowhere to go.
    EXPECT_EQ(dynamic_cast<SimpleModel*>(copy.get()), nullptr);
}

// The name comes first because base fields precede the model's own. 0.1f must appear as 0.1, not
// as the digits of the float widened to a double, 0.10000000149011612.
TEST_F(ModelTest, JsonHasEveryFieldInDeclarationOrderBaseFirstAndCompact) {
    SimpleModel model;
    model.SetName("Example");
    model.someIntData = 42;
    model.someFloatData = 0.1f;
    model.someStringData = "say \"hi\"";
    EXPECT_EQ(
        datastore::DumpJson(datastore::WriteModelJson(model)),
        R"({"name":"Example","someIntData":42,"someFloatData":0.1,"someStringData":"say \"hi\""})");
}

TEST_F(ModelTest, ReferencesNameTheObjectAndTheRunAndADeadOneIsNull) {
    Entity* prefab = Make("Bullet");
    RichModel model;
    model.prefab = prefab;
    // An instance id means something only within the run that issued it, so the run's id is stored
    // beside it for the reader to compare.
    Json json = datastore::WriteModelJson(model);
    EXPECT_EQ(json["prefab"],
              (Json{{"instance", prefab->InstanceId()}, {"run", datastore::RunId()}}));

    // The model's reference is not reassigned here; the writer itself has to notice that the
    // entity is gone.
    DestroyImmediate(prefab);
    EXPECT_TRUE(datastore::WriteModelJson(model)["prefab"].is_null());
}

TEST_F(ModelTest, AReferenceFromAnotherRunReadsAsNone) {
    Entity* prefab = Make("Bullet");
    // The same instance id, written by another run or by the engine's plain form.
    for (Json ref : {Json{{"instance", prefab->InstanceId()}, {"run", "0123456789abcdef"}},
                     Json{{"instance", prefab->InstanceId()}}}) {
        RichModel model;
        // Set beforehand, so an unset reference afterwards proves that the reader cleared it. The
        // level shows that a foreign reference does not stop the other members from being read.
        model.prefab = prefab;
        datastore::ReadModelJson(Json{{"prefab", ref}, {"level", 5}}, model);
        EXPECT_FALSE(model.prefab.IsSet()) << ref.dump();
        EXPECT_EQ(model.level, 5);
    }
}

// Nested records are merged rather than replaced: "stats" brings only hp, so hp becomes 1 and
// armour keeps 0.5. An unknown member is skipped together with everything inside it.
TEST_F(ModelTest, ReaderFillsPresentMembersKeepsDefaultsAndIgnoresUnknownOnes) {
    RichModel model;
    datastore::ReadModelJson(
        Json::parse(R"({"level": 12, "unknown": [1, {"x": 2}], "stats": {"hp": 1}, "name": "N"})"),
        model);
    EXPECT_EQ(model.level, 12);
    EXPECT_EQ(model.Name(), "N");
    EXPECT_EQ(model.stats.hp, 1);
    EXPECT_EQ(model.stats.armour, 0.5f);  // absent inside the nested record
    EXPECT_EQ(model.speed, 2.5f);
    EXPECT_TRUE(model.unlocked);
    EXPECT_EQ(model.offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(model.scores, (std::vector<int>{1, 2}));
}

// One exception carries both errors, so reading goes on after the first bad member. 1.5 is refused
// for an integer field instead of being cut to 1. The third argument names the source in the
// message.
TEST_F(ModelTest, WrongMemberTypesAreReportedWithTheirPath) {
    RichModel model;
    try {
        datastore::ReadModelJson(Json::parse(R"({"level": "high", "stats": {"hp": 1.5}})"), model,
                                 "the test data");
        FAIL() << "no FormatError";
    } catch (const FormatError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Cannot read the test data"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("/level: expected an integer"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("/stats/hp: expected an integer"));
    }
}

// Floats are written with the shortest text that reads back as the same float.
struct FloatCase {
    float value;
    const char* text;
};

// Uses WithParamInterface because EngineTest already is a GoogleTest fixture; TestWithParam would
// add a second Test base.
class FloatTextTest : public EngineTest, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatTextTest, WritesTheShortestTextAndReadsBackTheSameBits) {
    SimpleModel model;
    model.someFloatData = GetParam().value;
    std::string text = datastore::DumpJson(datastore::WriteModelJson(model));
    // The comma marks the end of the number. Without it, 0.1 would also match a longer
    // 0.10000000149. It is there because someStringData follows.
    EXPECT_THAT(text,
                ::testing::HasSubstr(std::string("\"someFloatData\":") + GetParam().text + ","));

    SimpleModel back;
    datastore::ReadModelJson(Json::parse(text), back);
    // The bits are compared because == calls -0.0 and 0.0 equal, which would hide a lost sign.
    std::uint32_t expected = 0, actual = 0;
    std::memcpy(&expected, &GetParam().value, sizeof expected);
    std::memcpy(&actual, &back.someFloatData, sizeof actual);
    EXPECT_EQ(actual, expected) << text;
}

// Covers both zeros, 2^24, and the largest, smallest normal and smallest subnormal floats. 1e-45
// is enough for the last one, about 1.4e-45, because no other float lies nearer.
INSTANTIATE_TEST_SUITE_P(
    Table, FloatTextTest,
    ::testing::Values(FloatCase{0.1f, "0.1"}, FloatCase{0.0f, "0.0"}, FloatCase{-0.0f, "-0.0"},
                      FloatCase{1.0f, "1.0"}, FloatCase{1.0f / 3.0f, "0.33333334"},
                      FloatCase{-2.75f, "-2.75"}, FloatCase{16777216.0f, "16777216.0"},
                      FloatCase{123456.79f, "123456.79"},
                      FloatCase{std::numeric_limits<float>::max(), "3.4028235e+38"},
                      FloatCase{std::numeric_limits<float>::min(), "1.1754944e-38"},
                      FloatCase{std::numeric_limits<float>::denorm_min(), "1e-45"},
                      // 7.038531e-26 would read back through a double as the next float.
                      FloatCase{7.038531e-26f, "7.0385307e-26"},
                      // Json::dump would write 2.0001776000000002.
                      FloatCase{2.0001776f, "2.0001776"}));

}  // namespace
}  // namespace ck::test
