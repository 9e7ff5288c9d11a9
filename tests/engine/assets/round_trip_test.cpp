/*
 * Checks that a scene written back to JSON loads again as the same scene. Most tests here follow
 * one path: scene text goes to a file, LoadScene builds entities from it, WriteScene turns the
 * active scene into JSON, and that is stored as a second scene and loaded in turn. Values that
 * cannot be kept as they are do not stop a save; they are replaced and named in the Problems list
 * handed to the writer. Loading the copy makes it the active scene, so entities and components
 * have to be looked up again afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/layers.hpp"
#include "engine/math/rotation.hpp"
#include "engine/storage/file_io.hpp"
#include "tests/engine/assets/asset_fixture.hpp"

namespace ck::test::assets {
namespace {

using RoundTripTest = AssetFilesTest;

// The json delimiter is needed because the text contains a parenthesis followed by a quote, in
// "Crate (scene)", which would end a plain raw string. References may point forward: root names
// child and probe before they appear. A path such as inst/lidEntity goes through the instance's id
// to an id inside its template. The scene depends on a template named crate and a data asset named
// settings, so a test must write both before loading it.
constexpr const char* kEveryKind = R"json({"entities": [
  {"id": "root", "name": "Root", "tag": "Finish", "layer": "UI", "active": true,
   "position": [1.5, -2, 0.25], "rotation": [10, 20, 30], "scale": [1, 2, 3],
   "components": [
     {"id": "all", "type": "AllKinds", "fields": {
        "flag": true, "count": -7, "ratio": 0.1, "text": "hello \"world\"", "flavor": "Spicy",
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "i2": [5, 6], "i3": [7, 8, 9],
        "turn": [0, 1, 0, 0], "tint": "#FF8000", "curve": {"keys": [[0, 0, 0, 1], [1, 2, 1, 0]]},
        "numbers": [3, 1, 2], "entities": [{"ref": "child"}, null, {"ref": "root"}],
        "entity": {"ref": "child"}, "probe": {"template": "crate", "path": "Lid", "component": "Probe"},
        "data": {"asset": "settings"}, "prefab": {"template": "crate"},
        "onCount": [
          {"target": {"ref": "probe"}, "operation": "SetValue", "argument": "event"},
          {"target": {"ref": "probe"}, "operation": "SetNote", "constant": "counted"},
          {"target": {"asset": "settings"}, "operation": "AddScore", "constant": 2},
          {"target": {"ref": "child"}, "operation": "Ping"}],
        "stats": {"hp": 3, "speed": 0.5, "flavor": "Spicy"}, "part": "3/4"}},
     {"type": "AllKinds", "enabled": false, "fields": {"count": 1}}],
   "children": [
     {"id": "child", "name": "Child", "active": false, "layer": 9,
      "components": [{"id": "probe", "type": "Probe", "fields": {"peer": {"ref": "probe"}}}]},
     {"id": "inst", "template": "crate", "name": "Crate (scene)",
      "overrides": {"lid": {"fields": {"value": 42}}}}]},
  {"name": "Second", "components": [{"type": "Probe",
     "fields": {"other": {"ref": "inst/lidEntity"}, "onPing": [
        {"target": {"ref": "inst/lid"}, "operation": "Ping"}]}}]}]})json";

TEST_F(RoundTripTest, LoadSaveLoadGivesTheSameScene) {
    Template("crate", R"({"entities": [{"name": "Crate",
        "components": [{"type": "Probe", "fields": {"value": 1}}],
        "children": [{"id": "lidEntity", "name": "Lid",
          "components": [{"id": "lid", "type": "Probe", "fields": {"value": 2}}]}]}]})");
    Data("settings", R"({"type": "Tests.Assets.TestData", "fields": {"score": 5}})");
    Scene("every", kEveryKind);
    ASSERT_TRUE(LoadScene("every")) << ::testing::PrintToString(log.Messages());

    Problems problems;
    // The first save is compared with a second one and not with the authored text, because saving
    // changes the form: the template instance is written out as plain entities, defaults are
    // dropped and short type names become full ones. From then on another load and save must
    // change nothing.
    const Json first = db().WriteScene(engine.ActiveScene(), &problems);
    EXPECT_TRUE(problems.empty()) << problems.front().ToString();
    Scene("copy", first.dump(2));
    ASSERT_TRUE(LoadScene("copy")) << first.dump(2) << ::testing::PrintToString(log.Messages());
    const Json second = db().WriteScene(engine.ActiveScene());
    EXPECT_EQ(first, second) << first.dump(2) << "\n---\n" << second.dump(2);

    // What came back is what was authored.
    Entity* root = Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Tag(), "Finish");
    EXPECT_EQ(root->Layer(), Layers::NameToLayer("UI"));
    EXPECT_EQ(root->GetTransform().LocalPosition(), glm::vec3(1.5f, -2.0f, 0.25f));
    // The angles are stored as a quaternion, so the rotation is compared by the angle between the
    // two, with a small tolerance, instead of by exact numbers.
    EXPECT_LT(Angle(root->GetTransform().LocalRotation(), Euler(10, 20, 30)), 1e-3f);
    EXPECT_EQ(root->GetTransform().LocalScale(), glm::vec3(1, 2, 3));
    auto kinds = root->GetComponents<AllKinds>();
    ASSERT_EQ(kinds.size(), 2u);
    AllKinds* all = kinds[0];
    EXPECT_TRUE(all->flag);
    EXPECT_EQ(all->count, -7);
    EXPECT_EQ(all->ratio, 0.1f);
    EXPECT_EQ(all->text, "hello \"world\"");
    EXPECT_EQ(all->flavor, Flavor::Spicy);
    EXPECT_EQ(all->v4, glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(all->i3, glm::ivec3(7, 8, 9));
    // The file lists a quaternion as x, y, z, w, while the glm constructor takes w first. So [0,
    // 1, 0, 0] has y = 1 and is written here as quat(0, 0, 1, 0).
    EXPECT_EQ(all->turn, glm::quat(0, 0, 1, 0));
    // The green byte of #FF8000 is 80 in hex, which is 128, so the channel is 128 / 255, about
    // 0.502.
    EXPECT_FLOAT_EQ(all->tint.g, 128.0f / 255.0f);
    // Time 1 is exactly where the second key sits, so the result must be that key's value, 2.
    EXPECT_FLOAT_EQ(all->curve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(all->numbers, (std::vector<int>{3, 1, 2}));
    Entity* child = Find("Root/Child");
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->ActiveSelf());
    // The null entry keeps its slot as an unset reference. If it were dropped, root would move
    // from index 2 to 1.
    ASSERT_EQ(all->entities.size(), 3u);
    EXPECT_EQ(all->entities[0].Get(), child);
    EXPECT_FALSE(all->entities[1].IsSet());
    EXPECT_EQ(all->entities[2].Get(), root);
    // Template references lead to the template's own entities, not to the instance in the scene.
    // The probe found here is the one on the template's Lid.
    Entity* crate = db().GetTemplate("crate");
    EXPECT_EQ(all->prefab.Get(), crate);
    EXPECT_EQ(all->probe.Get(),
              crate->GetTransform().Find("Lid")->GetEntity().GetComponent<Probe>());
    EXPECT_EQ(all->stats.hp, 3);
    EXPECT_EQ(all->part.num, 3);
    EXPECT_EQ(all->part.den, 4);
    // Components of the same type keep their order, so the second AllKinds is the one authored as
    // disabled.
    EXPECT_FALSE(kinds[1]->Enabled());

    // The instance was saved as the entities it became, override included.
    Entity* lid = Find("Root/Crate (scene)/Lid");
    ASSERT_NE(lid, nullptr);
    // The template gives the lid 2 and the scene's override gives it 42, so 42 shows that the
    // override outlived the save.
    EXPECT_EQ(lid->GetComponent<Probe>()->value, 42);
    // This was authored as inst/lidEntity. It must still find the lid after the instance has
    // become ordinary entities.
    EXPECT_EQ(Find("Second")->GetComponent<Probe>()->other.Get(), lid);

    // Wired listeners came back in order and still work.
    all->onCount.Invoke(11);
    auto* probe = child->GetComponent<Probe>();
    EXPECT_EQ(probe->value, 12);  // SetValue(11), then Ping on the child
    EXPECT_EQ(probe->note, "counted");
    // The score was loaded as 5, and the single AddScore call with the constant 2 makes it 7.
    EXPECT_EQ(db().GetAsset<TestData>("settings")->score, 7);
}

// The keys // and _comment are notes wherever they stand, so they must not be taken for unknown
// fields, or for an id in "overrides". The template and the data file carry some too, to show that
// they load there as well.
TEST_F(RoundTripTest, NotesLoadAnywhereAndThoseOfTheSceneEntitiesAndComponentsAreSaved) {
    Template("crate", R"({"//": "a crate", "entities": [{"_comment": "its root", "name": "Crate",
        "components": [{"//": "x", "type": "Probe", "fields": {"//": "y", "value": 1}}]}]})");
    Data("settings", R"({"//": "shared", "type": "Tests.Assets.TestData",
        "fields": {"_comment": "five", "score": 5}})");
    Scene("noted", R"({"//": "what this scene shows",
  "entities": [
    {"//": "the one that counts", "_comment": ["by hand", "twice"], "id": "counter", "name": "Counter",
     "components": [
       {"//": "counts", "id": "all", "type": "AllKinds",
        "fields": {"//": "the count starts at two", "count": 2,
          "stats": {"//": "a record left at its defaults", "hp": 10},
          "data": {"//": "a reference", "asset": "settings"},
          "onCount": [{"//": "a listener", "target": {"_comment": "whom", "ref": "probe"},
                       "operation": "Ping"}],
          "entities": [null, {"//": "the second", "ref": "counter"}]}},
       {"id": "probe", "type": "Probe"}]},
    {"//": "an instance", "template": "crate", "overrides": {"//": "none really"}}]})");
    ASSERT_TRUE(LoadScene("noted")) << ::testing::PrintToString(log.Messages());
    EXPECT_EQ(Find("Counter")->GetComponent<AllKinds>()->count, 2);

    const Json saved = db().WriteScene(engine.ActiveScene());
    EXPECT_EQ(saved["//"], "what this scene shows");
    const Json& counter = saved["entities"][0];
    EXPECT_EQ(counter.begin().key(), "//");  // notes come first, as they were written
    EXPECT_EQ(counter["//"], "the one that counts");
    // A note need not be a string: an array comes back unchanged.
    EXPECT_EQ(counter["_comment"], Json::parse(R"(["by hand", "twice"])"));
    const Json& component = counter["components"][0];
    EXPECT_EQ(component["//"], "counts");
    EXPECT_EQ(component["fields"]["//"], "the count starts at two");
    EXPECT_EQ(component["fields"]["count"], 2);
    // Notes inside values, at their places, first in their objects.
    const Json& fields = component["fields"];
    // Handed to value() as the fallback, so an absent key shows up as a failed comparison with
    // readable text. A const Json must not be indexed with a key it lacks.
    const Json missing = "(missing)";
    // These two assertions fix the shape first, because the lines below index into the values and
    // would otherwise read entries that may not exist.
    ASSERT_TRUE(fields.contains("stats") && fields.contains("data") && fields.contains("onCount") &&
                fields.contains("entities"))
        << fields.dump(2);
    ASSERT_TRUE(fields["stats"].is_object() && fields["data"].is_object() &&
                fields["onCount"].is_array() && fields["entities"].size() == 2)
        << fields.dump(2);
    EXPECT_EQ(fields["stats"].begin().key(), "//");
    EXPECT_EQ(fields["stats"].value("//", missing), "a record left at its defaults")
        << "a value holding notes is saved even when it is the default";
    EXPECT_EQ(fields["stats"].value("hp", missing), 10);
    EXPECT_EQ(fields["data"].value("//", missing), "a reference");
    EXPECT_EQ(fields["data"].value("asset", missing), "settings");
    const Json& listener = fields["onCount"][0];
    EXPECT_EQ(listener.value("//", missing), "a listener");
    // Notes are kept at every depth tried here, down to the target object inside a listener inside
    // a list.
    EXPECT_EQ(listener.value("target", missing).value("_comment", missing), "whom");
    EXPECT_EQ(listener.value("operation", missing), "Ping");
    // The empty first entry is written as null and not skipped, which keeps the noted reference at
    // index 1.
    EXPECT_EQ(fields["entities"][0], nullptr);
    EXPECT_EQ(fields["entities"][1].value("//", missing), "the second");
    EXPECT_EQ(saved["entities"][1]["//"], "an instance");

    // What was saved loads again and saves the same.
    Scene("copy", saved.dump(2));
    ASSERT_TRUE(LoadScene("copy")) << saved.dump(2) << ::testing::PrintToString(log.Messages());
    EXPECT_EQ(db().WriteScene(engine.ActiveScene()), saved);
}

// A field is dropped when its value equals the default, even if the file spelled it out: count and
// text go, ratio stays. The entity shows the same rule, since its untouched transform, tag and
// layer are not written either. The type is saved under its full name although it was authored as
// AllKinds.
TEST_F(RoundTripTest, FieldsEqualToTheirDefaultsAreLeftOut) {
    Scene("plain", R"({"entities": [{"name": "E", "components": [
        {"type": "AllKinds", "fields": {"count": 0, "text": "default", "ratio": 2.5}}]}]})");
    ASSERT_TRUE(LoadScene("plain"));
    const Json saved = db().WriteScene(engine.ActiveScene());
    EXPECT_EQ(saved, Json::parse(R"({"entities": [{"name": "E", "components": [
        {"type": "Tests.Assets.AllKinds", "fields": {"ratio": 2.5}}]}]})"));
}

TEST_F(RoundTripTest, NumbersThatAreNotFiniteAreSavedAsZeroAndNamed) {
    Scene("s", R"({"entities": [{"name": "E", "components": [{"type": "AllKinds"}]}]})");
    ASSERT_TRUE(LoadScene("s"));
    // JSON has no way to write these values, so they are set on the live components after loading.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Entity* e = Find("E");
    auto* all = e->GetComponent<AllKinds>();
    all->ratio = nan;
    all->v3 = glm::vec3(1.0f, -inf, 2.0f);
    all->stats.speed = inf;
    e->GetTransform().SetLocalPosition(glm::vec3(3.0f, nan, 4.0f));

    Problems problems;
    const Json saved = db().WriteScene(engine.ActiveScene(), &problems);
    std::vector<std::string> lines;
    for (const Problem& p : problems)
        lines.push_back(p.ToString());
    const std::string head = (root_ / "scenes/s.scene.json").string() + ": E: ";
    const std::string tail = " holds a number that is not finite and is saved as 0";
    // The match is exact in count but free in order: one line per field, however many numbers it
    // has. A bad number inside a record is reported under the record, so stats.speed appears as
    // stats.
    EXPECT_THAT(lines, ::testing::UnorderedElementsAre(
                           head + "position" + tail, head + "Tests.Assets.AllKinds.ratio" + tail,
                           head + "Tests.Assets.AllKinds.v3" + tail,
                           head + "Tests.Assets.AllKinds.stats" + tail));

    // The file loads again, with 0 where the numbers were.
    Scene("copy", saved.dump(2));
    ASSERT_TRUE(LoadScene("copy")) << saved.dump(2) << ::testing::PrintToString(log.Messages());
    // The old pointers belong to the scene that the copy replaced, so both are fetched again.
    e = Find("E");
    all = e->GetComponent<AllKinds>();
    EXPECT_EQ(all->ratio, 0.0f);
    // Just the bad part becomes 0: (1, -inf, 2) is saved as (1, 0, 2), with its neighbours
    // untouched.
    EXPECT_EQ(all->v3, glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(all->stats.speed, 0.0f);
    EXPECT_EQ(e->GetTransform().LocalPosition(), glm::vec3(3.0f, 0.0f, 4.0f));
}

TEST_F(RoundTripTest, SavingWritesTheFileAndNamesReferencesItCannotKeep) {
    Scene("s", R"({"entities": [{"name": "E", "components": [{"type": "Probe"}]}]})");
    ASSERT_TRUE(LoadScene("s"));
    // The entity lives in the persistent scene and not in the one being saved, so the file has no
    // entity that the reference could name.
    Entity* elsewhere = engine.PersistentScene().CreateEntity("Elsewhere");
    Find("E")->GetComponent<Probe>()->other = elsewhere;
    Problems problems;
    const auto file = root_ / "scenes/saved.scene.json";
    db().SaveScene(engine.ActiveScene(), file, &problems);
    // The file is still written despite the problem, and the size is asserted before problems[0]
    // is read.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0].ToString(), ::testing::HasSubstr("Elsewhere"));
    EXPECT_THAT(problems[0].ToString(), ::testing::HasSubstr("saved as none"));
    const Json written = Json::parse(ReadTextFile(file));
    // With its reference saved as none, the probe has nothing that differs from the defaults, so
    // the whole "fields" object is left out.
    EXPECT_EQ(written, Json::parse(R"({"entities": [{"name": "E", "components": [
        {"type": "Tests.Assets.Probe"}]}]})"));
}

}  // namespace
}  // namespace ck::test::assets
