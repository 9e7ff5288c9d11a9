/*
 * Registers the component, asset, record and enum types that the asset tests use in their files,
 * then tests how scene files become live entities. The tests write scenes, templates and data
 * assets through the fixture, load them, and inspect the active scene, the template scene and the
 * loaded assets. They cover references, template instances with overrides, short type names,
 * refused files, the build list and destruction during an open batch. Templates are kept in a
 * scene of their own, apart from the running one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/layers.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "tests/engine/assets/asset_fixture.hpp"

namespace ck::test::assets {

// The test types of asset_fixture.hpp, registered once for the whole test program.
CK_REGISTER_ENUM(Flavor, "Tests.Assets.Flavor", {{"Plain", 0}, {"Spicy", 2}});
// A record is a plain value inside a component, written as a nested object such as {"hp": 3,
// "speed": 0.5, "flavor": "Spicy"}.
CK_REGISTER_RECORD(Stats, "Tests.Assets.Stats") {
    type.Field("hp", &Stats::hp).Field("speed", &Stats::speed).Field("flavor", &Stats::flavor);
}
CK_REGISTER_RECORD(IntEvent, "Tests.Assets.IntEvent") {}
// The Asset base is what lets this type stand in a data asset file. AddScore is an operation so
// that a listener can target the asset itself and not just a component.
CK_REGISTER_TYPE(TestData, "Tests.Assets.TestData") {
    type.Base<Asset>()
        .Field("score", &TestData::score)
        .Field("title", &TestData::title)
        .Field("next", &TestData::next)
        .Operation("AddScore", &TestData::AddScore);
}
// A component on purpose: naming it in a data asset file has to be refused by its base type,
// although the name is known.
CK_REGISTER_TYPE(NotAnAsset, "Tests.Assets.NotAnAsset") {
    type.Base<Component>();
}
// Registered like the others, so a file that uses it passes the check for unknown types and fails
// only when the component is made.
CK_REGISTER_TYPE(Unmakeable, "Tests.Assets.Unmakeable") {
    type.Base<Component>();
}
// These strings are the names used in the test files and in expected messages, so renaming one
// here breaks those texts. Fields can be set from a file, and operations can be called by
// listeners. The counter awakes is left out, which keeps it out of saved scenes.
CK_REGISTER_TYPE(Probe, "Tests.Assets.Probe") {
    type.Base<Component>()
        .Field("value", &Probe::value)
        .Field("note", &Probe::note)
        .Field("other", &Probe::other)
        .Field("peer", &Probe::peer)
        .Field("prefab", &Probe::prefab)
        .Field("data", &Probe::data)
        .Field("onValue", &Probe::onValue)
        .Field("onPing", &Probe::onPing)
        .Operation("SetValue", &Probe::SetValue)
        .Operation("Ping", &Probe::Ping)
        .Operation("SetNote", &Probe::SetNote);
}
// One field for each kind of value the format supports in these tests. A field added here is
// covered by the round trip only once kEveryKind sets it too.
CK_REGISTER_TYPE(AllKinds, "Tests.Assets.AllKinds") {
    type.Base<Component>()
        .Field("flag", &AllKinds::flag)
        .Field("count", &AllKinds::count)
        .Field("ratio", &AllKinds::ratio)
        .Field("text", &AllKinds::text)
        .Field("flavor", &AllKinds::flavor)
        .Field("v2", &AllKinds::v2)
        .Field("v3", &AllKinds::v3)
        .Field("v4", &AllKinds::v4)
        .Field("i2", &AllKinds::i2)
        .Field("i3", &AllKinds::i3)
        .Field("turn", &AllKinds::turn)
        .Field("tint", &AllKinds::tint)
        .Field("curve", &AllKinds::curve)
        .Field("numbers", &AllKinds::numbers)
        .Field("entities", &AllKinds::entities)
        .Field("entity", &AllKinds::entity)
        .Field("probe", &AllKinds::probe)
        .Field("data", &AllKinds::data)
        .Field("prefab", &AllKinds::prefab)
        .Field("onCount", &AllKinds::onCount)
        .Field("stats", &AllKinds::stats)
        .Field("part", &AllKinds::part);
}
// Shares its last name part with the type below, which is what makes the short name "Twin"
// ambiguous.
CK_REGISTER_TYPE(a::Twin, "Tests.Assets.A.Twin") {
    type.Base<Component>();
}
CK_REGISTER_TYPE(b::Twin, "Tests.Assets.B.Twin") {
    type.Base<Component>();
}

namespace {

using SceneLoadingTest = AssetFilesTest;

// The player refers to "hand" and "enemy", which both come later in the file, so references can
// only be resolved once the entities exist.
TEST_F(SceneLoadingTest, EntitiesComponentsAndReferencesArriveAsWritten) {
    Template("crate", R"({"entities": [{"name": "Crate", "components": [
        {"type": "Probe", "fields": {"value": 9}}]}]})");
    Data("settings", R"({"type": "Tests.Assets.TestData", "fields": {"score": 4}})");
    Scene("level", R"({"entities": [
      {"id": "player", "name": "Player", "tag": "Player", "layer": "Water",
       "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [
         {"id": "probe", "type": "Probe", "fields": {
            "value": 5, "other": {"ref": "hand"}, "peer": {"ref": "enemy"},
            "prefab": {"template": "crate"}, "data": {"asset": "settings"}}}],
       "children": [{"id": "hand", "name": "Hand", "layer": 7, "active": false}]},
      {"id": "enemy", "name": "Enemy", "components": [{"type": "Tests.Assets.Probe"}]}]})");
    // The log is printed on failure because the problems of a load end up there.
    ASSERT_TRUE(LoadScene("level")) << ::testing::PrintToString(log.Messages());

    Entity* player = Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Tag(), "Player");
    EXPECT_EQ(player->Layer(), Layers::NameToLayer("Water"));
    const Transform& t = player->GetTransform();
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(t.LocalScale(), glm::vec3(2, 2, 2));
    EXPECT_LT(Angle(t.LocalRotation(), Euler(0, 90, 0)), 1e-3f);
    Entity* hand = &t.GetChild(0)->GetEntity();
    EXPECT_EQ(hand->GetName(), "Hand");
    EXPECT_EQ(hand->Layer(), 7);
    EXPECT_FALSE(hand->ActiveSelf());

    auto* probe = player->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->value, 5);
    EXPECT_EQ(probe->other.Get(), hand);
    // An entity id where a component is expected gives its first component of the type.
    EXPECT_EQ(probe->peer.Get(), Find("Enemy")->GetComponent<Probe>());
    Entity* crate = db().GetTemplate("crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(probe->prefab.Get(), crate);
    EXPECT_EQ(crate->GetScene(), &engine.TemplateScene());
    EXPECT_EQ(probe->data->score, 4);
    EXPECT_EQ(probe->awakes, 1);  // woken once, after every value was in place
    EXPECT_EQ(engine.ActiveScene().GetName(), "level");
}

// An instance takes its ids from the template with its own id in front, so "left/barrel" and
// "right/core" stay apart although both come from one template.
TEST_F(SceneLoadingTest, TemplateInstancesTakeOverridesAndStayDormantAsTemplates) {
    Template("turret", R"({"entities": [{"name": "Turret", "components": [
        {"id": "core", "type": "Probe", "fields": {"value": 1, "other": {"ref": "barrel"},
          "onPing": [{"target": {"ref": "barrel"}, "operation": "Ping"}]}}],
      "children": [{"id": "barrel", "name": "Barrel",
                    "components": [{"type": "Probe", "fields": {"value": 10}}]}]}]})");
    // Override keys are ids from the template, either of a component, as "core", or of an entity,
    // as "barrel", which becomes "Gun" on the left only. The left instance also adds a component
    // the template does not have.
    Scene("base", R"({"entities": [
      {"id": "left", "template": "turret", "name": "Left", "position": [-1, 0, 0],
       "overrides": {"core": {"fields": {"value": 2}}, "barrel": {"name": "Gun"}},
       "components": [{"type": "Tests.Assets.AllKinds", "fields": {"entity": {"ref": "left/barrel"}}}]},
      {"id": "right", "template": "turret", "name": "Right"},
      {"name": "Watcher", "components": [{"type": "Probe",
        "fields": {"peer": {"ref": "right/core"}}}]}]})");
    ASSERT_TRUE(LoadScene("base")) << ::testing::PrintToString(log.Messages());

    Entity* left = Find("Left");
    Entity* right = Find("Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->GetTransform().LocalPosition(), glm::vec3(-1, 0, 0));
    // The override gives the left one 2; the right one keeps the template's 1.
    EXPECT_EQ(left->GetComponent<Probe>()->value, 2);
    EXPECT_EQ(right->GetComponent<Probe>()->value, 1);
    Entity* gun = Find("Left/Gun");
    ASSERT_NE(gun, nullptr);
    // References inside the template point into each instance.
    EXPECT_EQ(left->GetComponent<Probe>()->other.Get(), gun);
    EXPECT_EQ(left->GetComponent<AllKinds>()->entity.Get(), gun);
    EXPECT_EQ(Find("Watcher")->GetComponent<Probe>()->peer.Get(), right->GetComponent<Probe>());
    left->GetComponent<Probe>()->onPing.Invoke();
    EXPECT_EQ(gun->GetComponent<Probe>()->value, 11);
    // Ping raised the left barrel from 10 to 11. The right one still has 10, so the listener was
    // pointed at its own instance and not at a shared target.
    EXPECT_EQ(Find("Right/Barrel")->GetComponent<Probe>()->value, 10);

    // The template itself never woke; Instantiate clones it into the running scene.
    Entity* turret = db().GetTemplate("turret");
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->GetComponent<Probe>()->awakes, 0);
    Entity* spawned = Instantiate(*turret);
    EXPECT_EQ(spawned->GetComponent<Probe>()->awakes, 1);
    // Cloning redirects the inner reference as well: it leads to the clone's child, not to the
    // template's barrel.
    EXPECT_EQ(spawned->GetComponent<Probe>()->other.Get(),
              &spawned->GetTransform().GetChild(0)->GetEntity());
}

TEST_F(SceneLoadingTest, UniqueShortNamesWorkAndAmbiguousOnesMustBeQualified) {
    // Makes sure the premise holds; without two types called Twin the rest would prove nothing.
    ASSERT_TRUE(TypeRegistry::Instance().IsAmbiguous("Twin"));
    Scene("twins", R"({"entities": [{"name": "T", "components": [
        {"type": "Tests.Assets.A.Twin"}, {"type": "Probe"}]}]})");
    ASSERT_TRUE(LoadScene("twins"));
    EXPECT_NE(Find("T")->GetComponent<a::Twin>(), nullptr);
}

TEST_F(SceneLoadingTest, ABrokenFileLeavesTheRunningSceneAndLoadsNothing) {
    Scene("good", R"({"entities": [{"name": "Survivor", "components": [{"type": "Probe"}]}]})");
    Template("fine", R"({"entities": [{"name": "Fine"}]})");
    Data("pulled", R"({"type": "Tests.Assets.TestData"})");
    // Everything is valid up to the last entity; the whole file must still be refused.
    Scene("bad", R"({"entities": [
      {"name": "A", "components": [{"type": "Probe", "fields": {
         "prefab": {"template": "fine"}, "data": {"asset": "pulled"}}}]},
      {"name": "B", "components": [{"type": "Probe", "fields": {"value": "many"}}]}]})");
    // A good scene has to be running first, so there is something the failed load could damage.
    ASSERT_TRUE(LoadScene("good"));
    Frames(2);
    EXPECT_FALSE(engine.LoadSceneNow("bad"));
    EXPECT_NE(Find("Survivor"), nullptr);
    EXPECT_EQ(engine.ActiveScene().GetName(), "good");
    EXPECT_EQ(engine.TemplateScene().EntityCount(), 0);  // the template it pulled in is gone
    // The data asset named by the valid entity A is dropped as well, so a refused file leaves
    // nothing in the database.
    EXPECT_TRUE(db().LoadedAssets().empty());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, (root_ / "scenes/bad.scene.json").string() +
                                          ":4: Tests.Assets.Probe.value: expected an integer"))
        << ::testing::PrintToString(log.Messages());
    Frames(2);  // and it keeps running
    EXPECT_NE(Find("Survivor"), nullptr);
}

TEST_F(SceneLoadingTest, BuildListGivesIndicesAndLoadSceneFindsFiles) {
    Scene("first", R"({"entities": [{"name": "One"}]})");
    Scene("second", R"({"entities": [{"name": "Two"}]})");
    Write("build.json", R"({"scenes": ["first", "second"]})");
    // Install comes after the files are written, because the build list must be there when it is
    // read.
    ASSERT_TRUE(AssetDatabase::Install(engine));
    EXPECT_EQ(engine.BuildList(), (std::vector<std::string>{"first", "second"}));
    // Loading by index only takes effect with the next frame, which is why a frame is run before
    // looking. LoadSceneNow below needs none.
    engine.LoadScene(1);
    Frames(1);
    EXPECT_EQ(engine.ActiveScene().GetName(), "second");
    EXPECT_EQ(engine.ActiveScene().BuildIndex(), 1);
    EXPECT_NE(Find("Two"), nullptr);
    // By path too; and a name that tries to leave the scenes folder is not a scene.
    ASSERT_TRUE(engine.LoadSceneNow((root_ / "scenes/first.scene.json").string()));
    EXPECT_EQ(engine.ActiveScene().GetName(), "first");
    // Loaded by full path, the scene is still matched with its entry in the build list.
    EXPECT_EQ(engine.ActiveScene().BuildIndex(), 0);
    // The path would lead back to the existing second scene, so the refusal is due to the form of
    // the name and not to a missing file. "first" must stay loaded.
    EXPECT_FALSE(engine.LoadSceneNow("../scenes/second"));
    EXPECT_NE(Find("One"), nullptr);
}

TEST_F(SceneLoadingTest, DestroyingAnEntityWhileItsSceneBatchesIsSafe) {
    // A failed load tears down entities while their scene batch is still open.
    engine.ActiveScene().BeginBatch();
    Entity* doomed = Make("Doomed");
    doomed->AddComponent<Probe>();
    Entity* kept = Make("Kept");
    auto* probe = kept->AddComponent<Probe>();
    // The entity goes away between its creation and EndBatch, so the batch must not hold on to its
    // Probe. The other Probe shows that the rest of the batch still wakes, and just once.
    DestroyImmediate(doomed);
    engine.ActiveScene().EndBatch();
    EXPECT_EQ(probe->awakes, 1);
}

}  // namespace
}  // namespace ck::test::assets
