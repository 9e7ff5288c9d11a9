// `casualkit types` and the editor schema, read from the type registry.
#include <gtest/gtest.h>

#include "app/type_reference.hpp"

namespace ck::test {
namespace {

// Checks the forms in which the type registry is shown: readable text, JSON, and a schema for the
// editor. The tests search each output for a few known types and members instead of comparing it
// whole, so registering more types does not break them. In the text form, the spaces and line ends
// inside the searched strings are part of the check.
TEST(TypeReferenceTest, ATypeShowsItsFieldsWithDefaultsItsEventsAndOperations) {
    const std::string text = app::DescribeTypes("Engine.Rigidbody");
    EXPECT_NE(text.find("Engine.Rigidbody  (component, base "), std::string::npos) << text;
    EXPECT_NE(text.find("    mass: float = 1.0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    useGravity: bool = true\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    constraints: enum Engine.RigidbodyConstraints"), std::string::npos);
    EXPECT_NE(text.find("FreezePositionX="), std::string::npos) << text;
    EXPECT_NE(text.find("  operations:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    SetUseGravity(bool)\n"), std::string::npos) << text;
}

TEST(TypeReferenceTest, PatternsMatchPartsOfNamesCaseBlindOrWithWildcards) {
    struct Case {
        const char* pattern;
        const char* expected;  // a type that must be listed
    };
    // A plain pattern matches any part of a name regardless of case, * stands for a run of
    // characters and ? for a single one, so "D?lay" finds "Delay". The empty pattern lists
    // everything.
    for (const Case& c :
         {Case{"rigidbody", "Engine.Rigidbody"}, Case{"Engine.*Collider", "Engine.BoxCollider"},
          Case{"Brovik.Core.Actions.OneShot.D?lay", "Brovik.Core.Actions.OneShot.Delay"},
          Case{"", "Engine.Camera"}}) {
        // The two spaces and the bracket follow the name in a type's heading, so a mention
        // elsewhere, or a longer name with the same beginning, does not count.
        EXPECT_NE(app::DescribeTypes(c.pattern).find(std::string(c.expected) + "  ("),
                  std::string::npos)
            << c.pattern;
    }
    EXPECT_EQ(app::CountTypes("NoSuchTypeAnywhere"), 0);
    // Exactly one, although the enum Engine.RigidbodyConstraints begins the same way: enums used
    // by fields are not counted as types.
    EXPECT_EQ(app::CountTypes("Engine.Rigidbody*"), 1);
    EXPECT_GT(app::CountTypes(""), 100);
}

TEST(TypeReferenceTest, TheJsonFormNamesEventArgumentsAndEnumValues) {
    const Json types = app::DescribeTypesJson("Brovik.Core.Handlers.TriggerEnterHandler");
    // Asserted because element 0 is read next.
    ASSERT_EQ(types.size(), 1u) << types.dump(1);
    const Json& t = types[0];
    EXPECT_EQ(t["role"], "component");
    ASSERT_FALSE(t["events"].empty()) << t.dump(1);
    EXPECT_EQ(t["events"][0]["arguments"], "(Engine.Collider)") << t.dump(1);

    const Json body = app::DescribeTypesJson("Engine.Rigidbody")[0];
    // If the field were absent, the loop would check nothing and still pass; this flag makes that
    // a failure.
    bool sawEnum = false;
    for (const Json& f : body["fields"]) {
        if (f["name"] == "constraints") {
            sawEnum = true;
            EXPECT_EQ(f["kind"], "enum");
            EXPECT_TRUE(f["values"].contains("FreezeRotationY")) << f.dump();
        }
    }
    EXPECT_TRUE(sawEnum);
}

TEST(TypeReferenceTest, TheSchemaNamesEveryComponentAndItsFields) {
    const Json schema = app::FileSchema();
    const Json& defs = schema["definitions"];
    // The lookups below need this key, so its absence ends the test here.
    ASSERT_TRUE(defs.contains("fields.Engine.Rigidbody"));
    const Json& props = defs["fields.Engine.Rigidbody"]["properties"];
    EXPECT_TRUE(props.contains("useGravity"));
    EXPECT_EQ(props["useGravity"]["type"], "boolean");
    // In JSON Schema this makes an unknown field name an error, so an editor can flag a misspelt
    // field.
    EXPECT_EQ(defs["fields.Engine.Rigidbody"]["additionalProperties"], false);
    const Json& names = defs["component"]["properties"]["type"]["enum"];
    EXPECT_NE(std::find(names.begin(), names.end(), Json("Engine.Rigidbody")), names.end());
    app::SchemaKind kind;
    // Gives kind its value, so it has to run before FileSchema(kind) below. The name must match
    // exactly: "scenes" is refused.
    EXPECT_TRUE(app::ParseSchemaKind("scene", kind));
    EXPECT_EQ(app::FileSchema(kind)["$ref"], "#/definitions/scene");
    EXPECT_FALSE(app::ParseSchemaKind("scenes", kind));
}

}  // namespace
}  // namespace ck::test
