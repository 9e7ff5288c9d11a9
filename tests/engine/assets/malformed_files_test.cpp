/*
 * Feeds faulty asset files to the database and pins the text, file and line of the problems that
 * come back. The main test runs a table: each case starts from an emptied asset root, its files
 * are written and one of them is checked; if that one is a scene it is loaded too, which must fail
 * with the same problems and leave no entities behind. Two more tests fix the order of the
 * problems of one file and the cap on their number. The last one loads valid enum numbers, as the
 * counterpart of refusals in the table.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/physics/rigidbody.hpp"
#include "tests/engine/assets/asset_fixture.hpp"

namespace ck::test::assets {
namespace {

// One row of the table: the files to lay out, which of them to check, and one problem that must be
// among the results. The problem may belong to another file than the checked one, as in the
// template cycle, where a scene is checked and templates/loop_b.template.json is named.
struct Malformed {
    const char* name;
    std::map<std::string, std::string> files;  // relative path -> text
    // Has to be one of the keys of files. The path also decides, through AssetFileKindOf, whether
    // the case is loaded as well as checked.
    std::string checked;                       // the file checked (and loaded, for scenes)
    // The test puts root_ in front before it compares. A problem of the file as a whole has no
    // line part, as with the file that is too large.
    std::string expected;                      // "relative/file:line: message"
};

// Nested(2) gives "[[]]": the brackets balance, so depth is the only thing wrong with the text.
// std::string takes an unsigned count, so depth must not be negative; the cast would turn -1 into
// a huge number.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// A scene file with one Probe whose fields are `fields` (starting on line 3).
std::string ProbeScene(const std::string& fields) {
    return "{\"entities\": [{\"id\": \"p\", \"name\": \"P\", \"components\": [\n"
           "  {\"id\": \"probe\", \"type\": \"Probe\", \"fields\": {\n" +
           fields + "\n}}]}]}";
}

using MalformedFilesTest = AssetFilesTest;

TEST_F(MalformedFilesTest, EveryProblemIsReportedWithItsFileAndLine) {
    // 8 << 20 is 8388608, the limit named in the expected message; 16 more padding characters and
    // the JSON around them take the text over it. The row below takes its byte count from
    // bigText.size(), so the padding can change without touching the message.
    const std::string bigText =
        "{\"entities\": [], \"pad\": \"" + std::string((std::size_t{8} << 20) + 16, 'x') + "\"}";
    const std::string cycleA = R"({"entities": [{"name": "A", "children": [
  {"template": "loop_b"}]}]})";
    const std::string cycleB = R"({"entities": [{"name": "B", "children": [
  {"template": "loop_a"}]}]})";
    // Line breaks inside the texts place each fault on its expected line. Some numbers mark
    // bounds: 3000000000 is above the largest int, 2147483647; 1e39 is above the largest float,
    // about 3.4e38, though a double holds it; 1e999 is too large even for a double and is refused
    // without a field being named. Flavor has no 1, and constraints 7 holds a bit that no flag
    // declares. Messages are compared in full, so a new wording in the engine, or a new processor
    // or primitive in one of the lists, has to be repeated here.
    const std::vector<Malformed> cases = {
        {"malformed json",
         {{"scenes/s.scene.json",
           "{\"entities\": [\n  {\"name\": \"A\"}\n  {\"name\": \"B\"}\n]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: malformed JSON: expected ',' or ']' after a list item, found '{'"},
        {"duplicate key",
         {{"scenes/s.scene.json", "{\"entities\": [{\n \"name\": \"A\",\n \"name\": \"B\"}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: duplicate key \"name\""},
        {"number beyond a double",
         {{"scenes/s.scene.json", ProbeScene("\"value\": 1e999")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: number out of range: 1e999"},
        {"NaN is not JSON",
         {{"scenes/s.scene.json", ProbeScene("\"value\": NaN")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: malformed JSON: expected a value, found 'N'"},
        {"deeply nested arrays",
         {{"scenes/s.scene.json", ProbeScene("\"value\": " + Nested(100000))}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: values are nested deeper than 128 levels"},
        {"very large file",
         {{"scenes/s.scene.json", bigText}},
         "scenes/s.scene.json",
         "scenes/s.scene.json: file is too large (" + std::to_string(bigText.size()) +
             " bytes; the limit is 8388608)"},
        {"scene that is a list",
         {{"scenes/s.scene.json", "[{\"name\": \"A\"}]"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:1: a scene file is {\"entities\": [...]}"},
        {"entities that are not a list",
         {{"scenes/s.scene.json", "{\"entities\":\n {\"name\": \"A\"}}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: \"entities\" is a list"},
        {"data asset that is a list",
         {{"data/d.asset.json", "\n[1, 2]"}},
         "data/d.asset.json",
         "data/d.asset.json:2: a data asset file is {\"type\": name, \"fields\": {...}}"},
        {"infinity is not JSON",
         {{"scenes/s.scene.json", ProbeScene("\"value\": -Infinity")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: malformed JSON: a number needs digits"},
        {"number beyond a float",
         {{"scenes/s.scene.json",
           "{\"entities\": [{\"position\": [0, 0, 0],\n \"scale\": [1, 1e39, 1]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: scale: number out of range for a float"},
        {"unknown type",
         {{"scenes/s.scene.json", "{\"entities\": [{\"components\": [\n {\"type\": \"Nope\"}]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: unknown type \"Nope\""},
        {"ambiguous short name",
         {{"scenes/s.scene.json", "{\"entities\": [{\"components\": [\n {\"type\": \"Twin\"}]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: type name \"Twin\" is ambiguous: use the qualified name"},
        {"transform as a component",
         {{"scenes/s.scene.json",
           "{\"entities\": [{\"components\": [\n {\"type\": \"Engine.Transform\"}]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: the transform is given by the entity's position, rotation and "
         "scale"},
        {"component whose construction throws",
         {{"scenes/s.scene.json",
           "{\"entities\": [{\"name\": \"A\"}, {\"components\": [\n"
           " {\"type\": \"Tests.Assets.Unmakeable\"}]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:1: loading stopped: no Unmakeable today"},
        {"listener constant missing",
         {{"scenes/s.scene.json",
           ProbeScene("\"onPing\": [{\"target\": {\"ref\": \"probe\"}, \"operation\": "
                      "\"SetValue\", \"argument\": \"constant\"}]")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: Tests.Assets.Probe.onPing: \"argument\": \"constant\" needs a "
         "\"constant\" value"},
        {"unknown field",
         {{"scenes/s.scene.json", ProbeScene("\"valeu\": 1")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: unknown field \"valeu\" of Tests.Assets.Probe; did you mean "
         "\"value\"?"},
        {"unknown entity key",
         {{"scenes/s.scene.json", "{\"entities\": [{\n \"nmae\": \"A\"}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: unknown entity key \"nmae\"; did you mean \"name\"? (expected id, "
         "name, tag, layer, "
         "active, position, rotation, scale, components, children, template, overrides)"},
        {"wrong value type",
         {{"scenes/s.scene.json", ProbeScene("\"note\": 5")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: Tests.Assets.Probe.note: expected a string"},
        {"integer out of range",
         {{"scenes/s.scene.json", ProbeScene("\"value\": 3000000000")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: Tests.Assets.Probe.value: integer out of range"},
        {"huge integer",
         {{"scenes/s.scene.json", ProbeScene("\"value\": 123456789012345678901234567890")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: Tests.Assets.Probe.value: integer out of range"},
        {"unknown layer",
         {{"scenes/s.scene.json", "{\"entities\": [{\n \"layer\": \"Lava\"}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: unknown layer \"Lava\""},
        {"layer out of range",
         {{"scenes/s.scene.json", "{\"entities\": [{\n \"layer\": 32}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: \"layer\" is a layer name or a number from 0 to 31"},
        {"rotation that is not Euler degrees",
         {{"scenes/s.scene.json", "{\"entities\": [{\n \"rotation\": [0, 0, 0, 1]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: \"rotation\" is [x, y, z] in degrees"},
        {"dangling reference",
         {{"scenes/s.scene.json", ProbeScene("\"other\": {\"ref\": \"ghost\"}")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: Tests.Assets.Probe.other: dangling reference: this file has no "
         "id \"ghost\""},
        {"duplicate id",
         {{"scenes/s.scene.json", "{\"entities\": [\n{\"id\": \"x\"},\n{\"id\": \"x\"}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: duplicate id \"x\" (first used on line 2)"},
        {"unknown operation",
         {{"scenes/s.scene.json",
           ProbeScene(
               "\"onPing\": [{\"target\": {\"ref\": \"probe\"}, \"operation\": \"Pong\"}]")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: Tests.Assets.Probe.onPing: Tests.Assets.Probe has no operation "
         "\"Pong\"; did you mean \"Ping\"?"},
        {"listener that does not take the event's argument",
         {{"scenes/s.scene.json",
           ProbeScene("\"onValue\": [{\"target\": {\"ref\": \"probe\"}, \"operation\": "
                      "\"SetNote\", \"argument\": \"event\"}]")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: Tests.Assets.Probe.onValue: Tests.Assets.Probe.SetNote(string) "
         "does not take the event's argument (int)"},
        {"listener constant of the wrong type",
         {{"scenes/s.scene.json",
           ProbeScene("\"onPing\": [{\"target\": {\"ref\": \"probe\"}, \"operation\": "
                      "\"SetValue\", \"constant\": \"ten\"}]")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: Tests.Assets.Probe.onPing: expected an integer"},
        {"listener without the argument its operation needs",
         {{"scenes/s.scene.json",
           ProbeScene("\"onPing\": [{\"target\": {\"ref\": \"probe\"}, \"operation\": "
                      "\"SetValue\"}]")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: Tests.Assets.Probe.onPing: Tests.Assets.Probe.SetValue(int) "
         "takes an argument: give a \"constant\" or \"argument\": \"event\""},
        {"unknown template",
         {{"scenes/s.scene.json", "{\"entities\": [\n{\"template\": \"ghost\"}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: unknown template \"ghost\" (no file "
         "templates/ghost.template.json)"},
        {"template name that leaves its folder",
         {{"scenes/s.scene.json", ProbeScene("\"prefab\": {\"template\": \"../scenes/s\"}")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: Tests.Assets.Probe.prefab: \"../scenes/s\" is not a valid "
         "template name"},
        {"cycle of template instances",
         {{"templates/loop_a.template.json", cycleA},
          {"templates/loop_b.template.json", cycleB},
          {"scenes/s.scene.json", "{\"entities\": [\n{\"template\": \"loop_a\"}]}"}},
         "scenes/s.scene.json",
         "templates/loop_b.template.json:2: template instances form a cycle: loop_a -> loop_b "
         "-> loop_a"},
        {"override of an id the template lacks",
         {{"templates/t.template.json", "{\"entities\": [{\"name\": \"T\"}]}"},
          {"scenes/s.scene.json",
           "{\"entities\": [{\"template\": \"t\", \"overrides\": {\n\"nope\": {}}}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: template \"t\" has no id \"nope\""},
        {"template with two roots",
         {{"templates/t.template.json",
           "{\"entities\": [\n{\"name\": \"A\"}, {\"name\": \"B\"}]}"}},
         "templates/t.template.json",
         "templates/t.template.json:1: a template has exactly one root entity: {\"entities\": "
         "[{...}]}"},
        {"unknown data asset",
         {{"scenes/s.scene.json", ProbeScene("\"data\": {\"asset\": \"ghost\"}")}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:3: Tests.Assets.Probe.data: unknown data asset \"ghost\" (no file "
         "data/ghost.asset.json)"},
        {"data asset of a component type",
         {{"data/d.asset.json", "{\n\"type\": \"Tests.Assets.NotAnAsset\"}"}},
         "data/d.asset.json",
         "data/d.asset.json:2: Tests.Assets.NotAnAsset is not a data asset type"},
        {"data asset with a wrong field value",
         {{"data/d.asset.json",
           "{\"type\": \"Tests.Assets.TestData\", \"fields\": {\n"
           "\"score\": true}}"}},
         "data/d.asset.json",
         "data/d.asset.json:2: Tests.Assets.TestData.score: expected an integer"},
        {"build list naming a missing scene",
         {{"build.json", "{\"scenes\": [\n\"nowhere\"]}"}},
         "build.json",
         "build.json:2: scene \"nowhere\" has no file scenes/nowhere.scene.json"},
        {"enum number it does not declare",
         {{"scenes/s.scene.json",
           "{\"entities\": [{\"components\": [{\"type\": \"Tests.Assets.AllKinds\",\n"
           "\"fields\": {\"flavor\": 1}}]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: Tests.Assets.AllKinds.flavor: 1 is not a value of "
         "Tests.Assets.Flavor"},
        {"flag enum with a bit it does not declare",
         {{"scenes/s.scene.json",
           "{\"entities\": [{\"components\": [{\"type\": \"Engine.Rigidbody\",\n"
           "\"fields\": {\"constraints\": 7}}]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: Engine.Rigidbody.constraints: 7 is not a value of "
         "Engine.RigidbodyConstraints"},
        {"scene name that is a path",
         {{"scenes/s.scene.json",
           "{\"entities\": [{\"components\": [{\"type\": "
           "\"Brovik.Core.Actions.OneShot.LoadScene\",\n"
           "\"fields\": {\"sceneName\": \"../../etc/secret.scene.json\"}}]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: Brovik.Core.Actions.OneShot.LoadScene.sceneName: "
         "\"../../etc/secret.scene.json\" is not a scene name (a name from the build list or "
         "module/name, not a path)"},
        {"scene name that is an absolute path",
         {{"scenes/s.scene.json",
           "{\"entities\": [{\"components\": [{\"type\": "
           "\"Brovik.Core.Actions.OneShot.LoadScene\",\n"
           "\"fields\": {\"sceneName\": \"/tmp/x\"}}]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: Brovik.Core.Actions.OneShot.LoadScene.sceneName: \"/tmp/x\" is "
         "not a scene name (a name from the build list or module/name, not a path)"},
        {"scene name that nothing can load",
         {{"build.json", "{\"scenes\": [\"menu\", \"s\"]}"},
          {"scenes/menu.scene.json", "{\"entities\": []}"},
          {"scenes/s.scene.json",
           "{\"entities\": [{\"components\": [{\"type\": "
           "\"Brovik.Core.Actions.OneShot.LoadScene\",\n"
           "\"fields\": {\"sceneName\": \"mneu\"}}]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: Brovik.Core.Actions.OneShot.LoadScene.sceneName: no scene "
         "\"mneu\" to load: scenes/mneu.scene.json does not exist; did you mean \"menu\"?"},
        {"scene name like none of the build list",
         {{"build.json", "{\"scenes\": [\"menu\", \"s\"]}"},
          {"scenes/menu.scene.json", "{\"entities\": []}"},
          {"scenes/s.scene.json",
           "{\"entities\": [{\"components\": [{\"type\": "
           "\"Brovik.Core.Actions.OneShot.LoadScene\",\n"
           "\"fields\": {\"sceneName\": \"credits_roll\"}}]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: Brovik.Core.Actions.OneShot.LoadScene.sceneName: no scene "
         "\"credits_roll\" to load: scenes/credits_roll.scene.json does not exist; the build "
         "list has \"menu\", \"s\""},
        {"scene name that nothing can load, with a broken build list",
         {{"build.json", "{\"scenes\": [\"s\", \"gone\"]}"},
          {"scenes/s.scene.json",
           "{\"entities\": [{\"components\": [{\"type\": "
           "\"Brovik.Core.Actions.OneShot.LoadScene\",\n"
           "\"fields\": {\"sceneName\": \"gone\"}}]}]}"}},
         "scenes/s.scene.json",
         "scenes/s.scene.json:2: Brovik.Core.Actions.OneShot.LoadScene.sceneName: no scene "
         "\"gone\" to load: scenes/gone.scene.json does not exist (and build.json has "
         "problems: check it)"},
        // Values checked when the asset is put to use are checked at load too.
        {"unknown mesh primitive",
         {{"data/d.asset.json",
           "{\"type\": \"Engine.Mesh\", \"fields\": {\n\"primitive\": \"Teapot\"}}"}},
         "data/d.asset.json",
         "data/d.asset.json:2: Engine.Mesh: unknown primitive \"Teapot\" (one of Sphere, Capsule, "
         "Cylinder, Cube, Plane, Quad)"},
        {"procedural sound too long",
         {{"data/d.asset.json",
           "{\"type\": \"Engine.AudioClip\", \"fields\": {\n\"procedural\": {\"shape\": "
           "\"Tone\", \"duration\": 1000}}}"}},
         "data/d.asset.json",
         "data/d.asset.json:2: Engine.AudioClip: procedural sound duration 1000 must be above 0 "
         "and "
         "at most 60 s"},
        {"embedded input-action definition",
         {{"data/d.asset.json",
           "{\"type\": \"Engine.InputActionAsset\", \"fields\": {\"name\": \"X\", \"maps\": [\n"
           "{\"name\": \"P\", \"actions\": [\n{\"name\": \"Move\", \"type\": \"Value\",\n"
           "\"processors\": \"wobble\"}]}]}}"}},
         "data/d.asset.json",
         "data/d.asset.json:4: Engine.InputActionAsset: maps/0/actions/0/processors: unknown "
         "processor \"wobble\" (known: invert, invertVector2, normalizeVector2, scale, "
         "scaleVector2, clamp)"},
    };

    // The cases share one database and one engine, so nothing of one may reach the next: the root
    // is emptied at the start of each, and the entity counts below show that a refused scene left
    // nothing in the engine.
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of an earlier case would change the answers: a template or a build.json left
        // behind could resolve a name that should be unknown, or add a suggestion to a message.
        // The root folder itself goes too, so Write has to bring back the folders it needs.
        std::filesystem::remove_all(root_);
        // All files have to be on disk before the check, which follows names from one file to the
        // next: the template cycle shows only if both templates can be read.
        for (const auto& [path, text] : c.files)
            Write(path, text);
        // The joined text is more than a path: root_ / "scenes/s.scene.json:3: ..." merely puts
        // the root and a separator in front of the whole message. This works because expected
        // starts with a relative path; an absolute one would replace root_.
        const std::string expected = (root_ / c.expected).string();
        // No scene is passed in, yet for Unmakeable the check reports the text thrown by the
        // constructor: checking a file does construct the components it names.
        Problems problems = db().CheckFile(root_ / c.checked);
        std::vector<std::string> lines;
        for (const Problem& p : problems)
            lines.push_back(p.ToString());
        // Contains lets a case raise other problems besides the expected one. The complete list
        // matters only in the comparison with loading below.
        EXPECT_THAT(lines, ::testing::Contains(expected));

        // Cases that check a template, a data asset or build.json are done at this point, as
        // LoadSceneFile is for scenes.
        if (AssetFileKindOf(c.checked) == AssetFileKind::Scene) {
            // Loading reports the same and never half-loads.
            Problems loading;
            // A fault in a single field is enough to refuse the whole scene: loading returns false
            // and does not drop the field and carry on.
            EXPECT_FALSE(db().LoadSceneFile(root_ / c.checked, engine.ActiveScene(), loading));
            // Zero is required even where part of the file is good: in the Unmakeable case entity
            // A comes before the component that throws, and A must not stay behind either.
            EXPECT_EQ(engine.ActiveScene().EntityCount(), 0);
            // The template scene is counted too, because a load can fail with a good template at
            // hand: in the override case template t is valid and only the id "nope" is wrong.
            EXPECT_EQ(engine.TemplateScene().EntityCount(), 0);
            std::vector<std::string> loadLines;
            for (const Problem& p : loading)
                loadLines.push_back(p.ToString());
            // Comparing whole vectors demands the same problems in the same order, with none extra
            // on either side. The file parts agree because both calls are given root_ / c.checked.
            EXPECT_EQ(loadLines, lines);
        }
    }
}

// Puts faults of several kinds into one file to show that checking goes on after each: the second
// entity is still examined although its id is a duplicate, and the third although the second has
// failed.
TEST_F(MalformedFilesTest, AllProblemsOfAFileAreReportedInLineOrder) {
    const auto path = Scene("s", R"({"entities": [
  {"id": "a", "components": [{"type": "Probe", "fields": {
    "peer": {"ref": "later"},
    "value": "x"}}]},
  {"id": "a", "components": [{"type": "Nope", "id": "later"}]},
  {"components": [{"type": "Probe", "fields": {"other": {"ref": "nobody"}}}]}]})");
    Problems problems = db().CheckFile(path);
    std::vector<std::string> lines;
    for (const Problem& p : problems)
        lines.push_back(p.ToString());
    const std::string f = path.string();
    // The reference to "later" is not reported: its component failed and was.
    EXPECT_THAT(lines, ::testing::ElementsAre(
                           f + ":4: Tests.Assets.Probe.value: expected an integer",
                           f + ":5: duplicate id \"a\" (first used on line 2)",
                           f + ":5: unknown type \"Nope\"",
                           f + ":6: Tests.Assets.Probe.other: dangling reference: this file has "
                               "no id \"nobody\""));
}

TEST_F(MalformedFilesTest, AFileReportsAHundredProblemsAtMost) {
    // Many problems deep into a big file: the first are reported with their lines, then a
    // notice, and looking up lines for the rest does not make checking crawl.
    auto repeat = [](const std::string& item, int n) {
        // Commas go between the items and not after the last, as strict JSON allows no trailing
        // one: repeat("5", 3) gives "5,\n5,\n5". The line break gives each item a line of its own,
        // which is what makes the expected line numbers easy to work out.
        std::string out;
        for (int i = 0; i < n; ++i)
            out += (i > 0 ? ",\n" : "") + item;
        return out;
    };
    // Far above the cap of 100, so each case has many more faults than may be reported.
    const int n = 3000;
    // Valid entities that come before the faults of the first case, so that finding a line there
    // means going deep into the file.
    const std::string empties = repeat("{}", n);
    // The same pattern as repeat, but with a number in each name: "k0": 1, then "k1": 1 and so on.
    // The names have to differ, since equal ones would be reported as duplicate keys and not as
    // unknown ones.
    std::string keys;
    for (int i = 0; i < n; ++i)
        keys += (i > 0 ? ",\n\"k" : "\"k") + std::to_string(i) + "\": 1";
    struct Case {
        const char* file;
        std::string text;
        // Begins with the colon that follows the file name, as the test puts the full path in
        // front.
        std::string first;  // the first problem, with its line
    };
    const std::vector<Case> cases = {
        {"scenes/s.scene.json",
         "{\"entities\": [" + empties + ",\n{\"id\": \"x\"},\n" + repeat("{\"id\": \"x\"}", n) +
             "]}",
         ":" + std::to_string(n + 2) + ": duplicate id \"x\" (first used on line " +
             std::to_string(n + 1) + ")"},
        {"scenes/d.scene.json", "{\"entities\": [{\n" + repeat("\"name\": \"A\"", n) + "}]}",
         ":3: duplicate key \"name\""},
        {"build.json", "{\"scenes\": [\n" + repeat("5", n) + "]}",
         ":2: a build list entry is a scene name"},
        {"data/a.asset.json", "{\"type\": \"Tests.Assets.TestData\",\n" + keys + "}",
         ":2: unknown data asset key \"k0\" (expected type, fields)"},
    };
    // The root is not emptied between these cases; each writes a file under another name, and
    // CheckFile is given just that one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = Write(c.file, c.text);
        Problems problems = db().CheckFile(path);
        std::vector<std::string> lines;
        for (const Problem& p : problems)
            lines.push_back(p.ToString());
        // The notice counts towards the hundred, so at most 99 real problems come with it.
        EXPECT_EQ(problems.size(), 100u);
        EXPECT_THAT(lines, ::testing::Contains(path.string() + c.first));
        // Looked for separately, because a list cut off at 100 entries without a word would still
        // pass the size check. The notice concerns the file as a whole and so has no line.
        EXPECT_THAT(lines, ::testing::Contains(path.string() +
                                               ": too many problems; the rest of this file is "
                                               "not reported"));
    }
}

// The other side of two rows of the table: flavor 1 and constraints 7 are refused there, while 2
// and 6 have to load here.
TEST_F(MalformedFilesTest, DeclaredEnumNumbersAndFlagCombinationsLoad) {
    // 6 is 2 | 4, a union of two flags and not a flag by itself, so a check against the single
    // declared values would refuse it. A plain enum such as Flavor has to match one declared value
    // exactly.
    Write("scenes/s.scene.json",
          R"({"entities": [{"components": [
              {"type": "Tests.Assets.AllKinds", "fields": {"flavor": 2}},
              {"type": "Engine.Rigidbody", "fields": {"constraints": 6}}]}]})");
    Problems problems;
    // ASSERT, because the lines below use the loaded entity. The test for an empty list keeps the
    // failure message from reading problems[0] when there is none.
    ASSERT_TRUE(db().LoadSceneFile(root_ / "scenes/s.scene.json", engine.ActiveScene(), problems))
        << ::testing::PrintToString(problems.empty() ? "" : problems[0].ToString());
    Entity* e = engine.ActiveScene().RootEntities().at(0);
    // Reads the value back from the component, as a number that passes the check could still fail
    // to arrive: the default of flavor is Plain.
    EXPECT_EQ(e->GetComponent<AllKinds>()->flavor, Flavor::Spicy);
    EXPECT_EQ(e->GetComponent<Rigidbody>()->constraints,
              static_cast<RigidbodyConstraints>(6));  // FreezePositionX | FreezePositionY
}

}  // namespace
}  // namespace ck::test::assets
