// Problems that say what to do: close names for typos, allowed values, the reference forms,
// and built-in meshes named where a mesh is wanted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/mesh/mesh.hpp"
#include "engine/render/renderer.hpp"
#include "tests/engine/assets/asset_fixture.hpp"

namespace ck::test::assets {
namespace {

using AuthoringHintsTest = AssetFilesTest;

std::string Probe(const std::string& fields) {
    return "{\"entities\": [{\"name\": \"A\",\n \"components\": [{\"type\": \"Probe\", "
           "\"fields\": {" +
           fields + "}}]}]}";
}

TEST_F(AuthoringHintsTest, TyposInFilesAreAnsweredWithTheClosestNames) {
    // The template Bullet and the data asset GameData have to exist, so that the misspelt "Bulet"
    // and "GameDta" have a close name to be answered with.
    Template("Bullet", R"({"entities": [{"name": "Bullet"}]})");
    Data("GameData", R"({"type": "TestData"})");
    struct Case {
        const char* name;
        std::string scene;
        std::string problem;  // after "file:line: "
    };
    const std::vector<Case> cases = {
        {"component type", "{\"entities\": [{\"components\": [\n{\"type\": \"Prboe\"}]}]}",
         "2: unknown type \"Prboe\"; did you mean \"Probe\"?"},
        {"template name", Probe("\"prefab\": {\"template\": \"Bulet\"}"),
         "2: Tests.Assets.Probe.prefab: unknown template \"Bulet\" (no file "
         "templates/Bulet.template.json); did you mean \"Bullet\"?"},
        {"data asset name", Probe("\"data\": {\"asset\": \"GameDta\"}"),
         "2: Tests.Assets.Probe.data: unknown data asset \"GameDta\" (no file "
         "data/GameDta.asset.json); did you mean \"GameData\"?"},
        {"reference key", Probe("\"other\": {\"rfe\": \"x\"}"),
         "2: Tests.Assets.Probe.other: unknown reference key \"rfe\"; did you mean \"ref\"?; a "
         "reference is {\"ref\": id}, {\"template\": name}, {\"asset\": name} or null (a "
         "built-in mesh needs no data asset: {\"primitive\": \"Cube\"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene text is handed over directly and not written to disk; the given name becomes
        // the file part of each problem.
        Problems problems = db().CheckText(c.scene, "s.scene.json", AssetFileKind::Scene);
        std::vector<std::string> lines;
        for (const Problem& p : problems)
            lines.push_back(p.ToString());
        // Contains allows further problems beside the expected one.
        EXPECT_THAT(lines, ::testing::Contains("s.scene.json:" + c.problem));
    }
}

// The near miss "Spicey" must bring both the closest value and the full list of values, in a
// single problem.
TEST_F(AuthoringHintsTest, AnUnknownEnumValueListsTheAllowedValues) {
    // AllKinds carries an enum field "flavor".
    Problems problems = db().CheckText(
        "{\"entities\": [{\"components\": [\n{\"type\": \"AllKinds\", \"fields\": {\"flavor\": "
        "\"Spicey\"}}]}]}",
        "s.scene.json", AssetFileKind::Scene);
    // ASSERT rather than EXPECT, as problems[0] below needs an entry.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(),
              "s.scene.json:2: Tests.Assets.AllKinds.flavor: unknown value \"Spicey\" of "
              "Tests.Assets.Flavor; did you mean \"Spicy\"? (values: Plain, Spicy)");
}

// Follows a {"primitive": name} mesh through loading, sharing and saving, and then a name that is
// refused.
TEST_F(AuthoringHintsTest, ABuiltInMeshIsNamedWithoutADataAssetAndSavedTheSameWay) {
    Scene("shapes", R"({"entities": [
      {"name": "Box", "components": [{"type": "Engine.MeshFilter", "fields": {"mesh": {"primitive": "Cube"}}}]},
      {"name": "Box2", "components": [{"type": "Engine.MeshFilter", "fields": {"mesh": {"primitive": "Cube"}}}]},
      {"name": "Ball", "components": [{"type": "Engine.MeshFilter", "fields": {"mesh": {"primitive": "Sphere"}}}]}]})");
    ASSERT_TRUE(LoadScene("shapes")) << ::testing::PrintToString(log.Messages());
    // The comparisons below are of addresses: Box2 must hold this very mesh, while Ball, made from
    // another primitive, must not.
    Mesh* box = Find("Box")->GetComponent<MeshFilter>()->mesh.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_GT(box->VertexCount(), 0);
    EXPECT_EQ(Find("Box2")->GetComponent<MeshFilter>()->mesh.Get(), box);  // shared
    EXPECT_NE(Find("Ball")->GetComponent<MeshFilter>()->mesh.Get(), box);
    EXPECT_TRUE(db().LoadedAssets().empty());  // no data asset file was needed
    // Saving has to give back the primitive form, so that the saved scene still needs no data
    // asset file.
    const Json saved = db().WriteScene(engine.ActiveScene());
    EXPECT_EQ(saved["entities"][0]["components"][0]["fields"]["mesh"],
              Json({{"primitive", "Cube"}}));

    Problems problems = db().CheckText(
        "{\"entities\": [{\"components\": [{\"type\": \"Engine.MeshFilter\",\n \"fields\": "
        "{\"mesh\": {\"primitive\": \"Teapot\"}}}]}]}",
        "t.scene.json", AssetFileKind::Scene);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_THAT(
        problems[0].message,
        ::testing::HasSubstr(
            "unknown primitive \"Teapot\" (one of Sphere, Capsule, Cylinder, Cube, Plane, Quad)"));
}

}  // namespace
}  // namespace ck::test::assets
