/*
 * Tests the type registry: how registered tables describe fields and operations, how values pass
 * through JSON, and how conflicting registrations are refused. The macros register a small
 * hierarchy, a record and an enum, and the fixture tests look these up and work on live components
 * through the descriptions. Fields and operations take an untyped pointer to the class that
 * declares them, so an object goes through FromObject, then Upcast or ForEachField, before it is
 * read, written or invoked. The collision tests use local registries instead, so their deliberate
 * problems stay out of the shared one.
 */
#include <gtest/gtest.h>

#include <typeindex>

#include "engine/core/type_registry.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// The values leave a gap, so a value cannot pass for a position in the list. JSON carries the
// name, as in "mood":"Angry", not the number 3.
enum class Mood { Calm = 0, Angry = 3 };
CK_REGISTER_ENUM(Mood, "Tests.Mood", {{"Calm", 0}, {"Angry", 3}});

// A record rather than a component: it has no Base call and appears as the element type of Thing's
// list.
struct Stats {
    int hp = 10;
    float speed = 1.5f;
    Mood mood = Mood::Calm;
};
CK_REGISTER_RECORD(Stats, "Tests.Stats") {
    type.Field("hp", &Stats::hp).Field("speed", &Stats::speed).Field("mood", &Stats::mood);
}

// calls is deliberately observable only from C++: it is not in the table below, so it must not
// appear among the fields or in the JSON. It counts the Poke invocations.
class BaseThing : public Component {
  public:
    bool flag = true;
    std::string label = "base";
    int calls = 0;
    void Poke() { ++calls; }
};
class Thing : public BaseThing {
  public:
    glm::vec3 offset{1, 2, 3};
    // Starts with one element, which lets the reading test tell replacing a list from appending to
    // it.
    std::vector<Stats> stats{Stats{}};
    // Not registered as a field; it shows what SetLast received.
    float last = 0;
    void SetLast(float v) { last = v; }
};
// The order of the Field calls is the order in which fields are listed and written, so moving a
// line changes the expected names and JSON text below.
CK_REGISTER_TYPE(BaseThing, "Tests.Registry.BaseThing") {
    type.Base<Component>()
        .Field("flag", &BaseThing::flag)
        .Field("label", &BaseThing::label)
        .Operation("Poke", &BaseThing::Poke);
}
CK_REGISTER_TYPE(Thing, "Tests.Registry.Thing") {
    type.Base<BaseThing>()
        .Field("offset", &Thing::offset)
        .Field("stats", &Thing::stats)
        .Operation("SetLast", &Thing::SetLast);
}

using RegistryTest = EngineTest;

TEST_F(RegistryTest, FieldsComeBaseFirstInDeclarationOrder) {
    const TypeInfo* t = TypeRegistry::Instance().Find("Tests.Registry.Thing");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ShortName(), "Thing");
    EXPECT_EQ(t->Base()->Name(), "Tests.Registry.BaseThing");
    // The base's flag and label come before Thing's own offset and stats. The unregistered members
    // calls and last are missing from the list.
    std::vector<std::string> names;
    for (const FieldInfo* f : t->AllFields())
        names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"flag", "label", "offset", "stats"}));
    EXPECT_EQ(t->FindField("stats")->kind, FieldKind::List);
    EXPECT_EQ(t->FindField("stats")->elementKind, FieldKind::Record);
    EXPECT_TRUE(t->IsA(TypeRegistry::Instance().Find<Component>()));
    // The bare name "Component" is enough to find the type.
    EXPECT_EQ(TypeRegistry::Instance().Find("Component"),
              TypeRegistry::Instance().Find<Component>());
}

TEST_F(RegistryTest, WritesAndReadsEveryFieldThroughJson) {
    auto* thing = Make()->AddComponent<Thing>();
    thing->label = "hello";
    // Every value differs from its default, and 0.25 is exact in binary, so the expected text does
    // not depend on rounding.
    thing->stats = {Stats{3, 0.25f, Mood::Angry}};
    const TypeInfo* t = thing->Type();
    WriteContext w;
    Json out = Json::object();
    // owner is the pointer that suits the class declaring each field, so inherited and own fields
    // can be written by the same lambda.
    t->ForEachField(t->FromObject(thing),
                    [&](const FieldInfo& f, void* owner) { out[f.name] = f.write(owner, w); });
    // The text is compared whole, so key order matters: hp, speed, mood is the order of
    // registration, not of the alphabet.
    EXPECT_EQ(
        out.dump(),
        R"({"flag":true,"label":"hello","offset":[1.0,2.0,3.0],"stats":[{"hp":3,"speed":0.25,"mood":"Angry"}]})");

    auto* other = Make()->AddComponent<Thing>();
    ReadContext r;
    t->ForEachField(t->FromObject(other), [&](const FieldInfo& f, void* owner) {
        EXPECT_TRUE(f.read(owner, out[f.name], r)) << f.name;
    });
    EXPECT_EQ(r.ErrorCount(), 0);
    EXPECT_EQ(other->label, "hello");
    // other began with one default Stats. A size of 1 after reading means the list was replaced;
    // appending would have given 2.
    ASSERT_EQ(other->stats.size(), 1u);
    EXPECT_EQ(other->stats[0].mood, Mood::Angry);
    EXPECT_EQ(other->stats[0].hp, 3);
}

// One refused input: the field it is meant for and the JSON text offered to it.
struct BadValue {
    const char* field;
    const char* json;
};

class RegistryBadValueTest : public EngineTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(RegistryBadValueTest, WrongValuesAreRefusedAndLeaveTheFieldAlone) {
    auto* thing = Make()->AddComponent<Thing>();
    const TypeInfo* t = thing->Type();
    const FieldInfo* f = t->FindField(GetParam().field);
    ASSERT_NE(f, nullptr);
    WriteContext w;
    // flag and label belong to BaseThing while offset and stats belong to Thing, so the pointer
    // must be converted to the field's own class before the field is used.
    void* owner = t->Upcast(t->FromObject(thing), f->owner);
    // The JSON form serves as a snapshot that can be compared whatever the field's type, lists of
    // records included.
    Json before = f->write(owner, w);
    ReadContext r;
    EXPECT_FALSE(f->read(owner, Json::parse(GetParam().json), r));
    EXPECT_GE(r.ErrorCount(), 1);
    EXPECT_EQ(f->write(owner, w), before);
}

// Covers wrong types, a short vector, a vector with one bad element, and faults nested inside a
// list. The hp of 99999999999 is beyond a 32-bit int, whose largest value is 2147483647, and must
// be refused rather than wrapped; 2.5 must not be cut to 2.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistryBadValueTest,
    ::testing::Values(BadValue{"flag", "1"}, BadValue{"label", "3"}, BadValue{"offset", "[1, 2]"},
                      BadValue{"offset", "[1, \"a\", 3]"}, BadValue{"stats", "[{\"hp\": 2.5}]"},
                      BadValue{"stats", "[{\"hp\": 99999999999}]"},
                      BadValue{"stats", "[{\"mood\": \"Sleepy\"}]"}, BadValue{"stats", "{}"}));

TEST(ColorFieldTest, TakesThreeOrFourNumbersOrHexAndSaysSoOtherwise) {
    struct Case {
        const char* json;
        bool ok;
        Color expected;
    };
    // Three numbers leave alpha at 1. In the hex form the last pair is alpha: 80 is 128, so 128 /
    // 255.
    const Case cases[] = {
        {"[0.5, 0.25, 1]", true, Color{0.5f, 0.25f, 1.0f, 1.0f}},
        {"[0.5, 0.25, 1, 0.5]", true, Color{0.5f, 0.25f, 1.0f, 0.5f}},
        {"\"#FF000080\"", true, Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
        {"[1, 2]", false, {}},
        {"[1, 2, 3, 4, 5]", false, {}},
    };
    for (const Case& c : cases) {
        // Starts from a colour that no case expects, so an untouched value can be told from one
        // that was read.
        Color color{0.1f, 0.2f, 0.3f, 0.4f};
        ReadContext r;
        EXPECT_EQ(FieldTraits<Color>::Read(Json::parse(c.json), color, r), c.ok) << c.json;
        if (c.ok) {
            EXPECT_NEAR(color.r, c.expected.r, 1e-6f) << c.json;
            EXPECT_NEAR(color.a, c.expected.a, 1e-6f) << c.json;
        } else {
            ASSERT_EQ(r.ErrorCount(), 1) << c.json;
            EXPECT_NE(r.Errors()[0].find("3 or 4 numbers"), std::string::npos) << r.Errors()[0];
            EXPECT_FLOAT_EQ(color.g, 0.2f) << "a refused value leaves the colour alone";
        }
    }
}

TEST_F(RegistryTest, OperationsAreFoundThroughTheHierarchyAndInvokedByName) {
    auto* thing = Make()->AddComponent<Thing>();
    const TypeInfo* t = thing->Type();
    // Poke is declared in BaseThing but asked for through Thing's type. The call by name needs no
    // pointer conversion from the caller.
    t->Invoke(*thing, "Poke");
    EXPECT_EQ(thing->calls, 1);
    const OperationInfo* op = t->FindOperation("SetLast");
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->hasParam);
    EXPECT_EQ(op->paramKind, FieldKind::Float);
    // The argument is passed by address without a type, so the variable must match paramKind: a
    // float here, since a double would be misread.
    float arg = 4.5f;
    // Calling the operation directly skips what the call by name does, so the object must first be
    // converted to the class that owns the operation.
    op->invoke(t->Upcast(t->FromObject(thing), op->owner), &arg);
    EXPECT_EQ(thing->last, 4.5f);
    EXPECT_THROW(t->Invoke(*thing, "Nope"), ArgumentError);
    EXPECT_THROW(t->Invoke(*thing, "SetLast"), ArgumentError);  // needs an argument
}

TEST_F(RegistryTest, AddComponentByRegisteredName) {
    Entity* e = Make();
    // Only the name selects the type; the cast below confirms that a Thing was made behind the
    // Component pointer.
    Component* c = e->AddComponent("Tests.Registry.Thing");
    EXPECT_NE(dynamic_cast<Thing*>(c), nullptr);
    EXPECT_THROW(e->AddComponent("Tests.Unknown"), ArgumentError);
}

// --- Collisions: each case registers into a registry of its own. ---

class PlainA : public Component {};
class PlainB : public Component {};
enum class ShadeA { Light };
enum class ShadeB { Dark };

void BuildA(TypeBuilder<PlainA>& t) {
    t.Base<Component>();
}
// Has the same body as BuildA but another address. A repeated registration is harmless only with
// the same function, so the two cases need two functions.
void OtherBuildA(TypeBuilder<PlainA>& t) {
    t.Base<Component>();
}
void BuildB(TypeBuilder<PlainB>& t) {
    t.Base<Component>();
}
// Stands for a table that fails while it is being built; its message must end up in the reported
// problem.
void ThrowingBuild(TypeBuilder<PlainB>&) {
    throw ArgumentError("bad table");
}

struct Collision {
    const char* label;
    void (*registerBoth)(TypeRegistry&);
    const char* firstName;  // still found under its name afterwards, as PlainA
    const char* problem;    // "" when none
};

class RegistryCollisionTest : public ::testing::TestWithParam<Collision> {};

TEST_P(RegistryCollisionTest, RefusesTheSecondAndNamesBothTypes) {
    const Collision& c = GetParam();
    TypeRegistry registry;
    c.registerBoth(registry);
    if (*c.problem) {
        ASSERT_EQ(registry.Problems().size(), 1u);
        EXPECT_EQ(registry.Problems()[0], c.problem);
    } else {
        EXPECT_TRUE(registry.Problems().empty()) << registry.Problems()[0];
    }
    // The enum case and the throwing table leave the name empty because neither registers PlainA,
    // so there is nothing to look up.
    if (*c.firstName) {
        const TypeInfo* first = registry.Find(c.firstName);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->CppType(), std::type_index(typeid(PlainA)));
        // Lookup by C++ type must lead to the same entry as lookup by name, so a refused second
        // registration must not have replaced either route.
        EXPECT_EQ(registry.Find<PlainA>(), first);
    }
}

// Each label becomes part of a test name, so labels must be unique and made of letters and digits.
// The problem texts are matched word for word.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryCollisionTest,
    ::testing::Values(
        Collision{"OneNameTwoTypes",
                  [](TypeRegistry& r) {
                      r.Register<PlainA>("Tests.Shared", &BuildA);
                      r.Register<PlainB>("Tests.Shared", &BuildB);
                  },
                  "Tests.Shared",
                  "type name \"Tests.Shared\" is taken twice: by test::(anonymous "
                  "namespace)::PlainA and by test::(anonymous namespace)::PlainB; the second is "
                  "refused"},
        Collision{"OneTypeTwoNames",
                  [](TypeRegistry& r) {
                      r.Register<PlainA>("Tests.First", &BuildA);
                      r.Register<PlainA>("Tests.Second", &BuildA);
                  },
                  "Tests.First",
                  "C++ type test::(anonymous namespace)::PlainA is registered twice: as "
                  "\"Tests.First\" and as \"Tests.Second\"; the second is refused"},
        Collision{"OneTypeTwoTables",
                  [](TypeRegistry& r) {
                      r.Register<PlainA>("Tests.A", &BuildA);
                      r.Register<PlainA>("Tests.A", &OtherBuildA);
                  },
                  "Tests.A",
                  "type \"Tests.A\" (test::(anonymous namespace)::PlainA) is registered by two "
                  "different tables; the second is refused"},
        Collision{"TheSameTableTwiceIsNoProblem",
                  [](TypeRegistry& r) {
                      r.Register<PlainA>("Tests.A", &BuildA);
                      r.Register<PlainA>("Tests.A", &BuildA);
                  },
                  "Tests.A", ""},
        Collision{"ATableThatThrowsIsAProblemNotACrash",
                  [](TypeRegistry& r) { r.Register<PlainB>("Tests.B", &ThrowingBuild); }, "",
                  "the table of type \"Tests.B\" (test::(anonymous namespace)::PlainB) failed: "
                  "bad table"},
        Collision{"OneEnumNameTwoEnums",
                  [](TypeRegistry& r) {
                      r.RegisterEnum<ShadeA>("Tests.Shade", {{"Light", 0}});
                      r.RegisterEnum<ShadeB>("Tests.Shade", {{"Dark", 0}});
                  },
                  "",
                  "enumeration name \"Tests.Shade\" is taken twice: by test::(anonymous "
                  "namespace)::ShadeA and by test::(anonymous namespace)::ShadeB; the second is "
                  "refused"}),
    [](const ::testing::TestParamInfo<Collision>& info) { return info.param.label; });

TEST(RegistryCollisionTest, TheSecondOfTwoTypesUnderOneNameLeavesTheFirstLoadable) {
    TypeRegistry registry;
    registry.Register<PlainA>("Tests.Shared", &BuildA);
    // Refusal shows in the return value as well as in Problems. PlainB must then be unknown by
    // type too, and the shared name must still create a PlainA.
    EXPECT_FALSE(registry.Register<PlainB>("Tests.Shared", &BuildB));
    EXPECT_EQ(registry.Find<PlainB>(), nullptr);
    auto made = registry.Find("Tests.Shared")->Create();
    EXPECT_NE(dynamic_cast<PlainA*>(made.get()), nullptr);
}

}  // namespace
}  // namespace ck::test
