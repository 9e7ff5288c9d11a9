/*
 * Supplies the vocabulary for the JSON texts of the asset tests: components, a data asset, an enum
 * and a value that reads itself, with fields and methods the files refer to by name. Probe carries
 * references and events, AllKinds holds fields of many value types, and a few classes exist to be
 * refused, by throwing, by ambiguity or by being of the wrong kind. Renaming a type or member
 * changes both what the files must say and the messages the tests expect.
 */
#pragma once
// Test types for asset files; the fixture with its own asset root is tests/support's.
// The types are registered once, in scene_loading_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/event.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/color.hpp"
#include "engine/math/curve.hpp"
#include "tests/support/scene_fixture.hpp"

namespace ck::test::assets {

// No enumerator has the value 1, so a file that gives flavor as 1 is refused, while 2 loads as
// Spicy.
enum class Flavor { Plain = 0, Spicy = 2 };

struct Stats {
    int hp = 10;
    float speed = 1.5f;
    Flavor flavor = Flavor::Plain;
};

// A value that reads and writes itself (FieldKind::Custom): "3/4".
struct Fraction {
    int num = 0;
    int den = 1;
    bool ReadField(const Json& j, ReadContext& ctx) {
        if (!j.is_string()) {
            ctx.Error("expected \"num/den\"");
            return false;
        }
        const std::string s = j.get<std::string>();
        auto slash = s.find('/');
        if (slash == std::string::npos) {
            ctx.Error("expected \"num/den\"");
            return false;
        }
        // For "3/4" slash is 1, so num is read from "3" and den from "4".
        num = std::stoi(s.substr(0, slash));
        den = std::stoi(s.substr(slash + 1));
        return true;
    }
    Json WriteField(WriteContext&) const { return std::to_string(num) + "/" + std::to_string(den); }
    void VisitRefs(RefVisitor&) {}
};

class IntEvent : public Event<int> {};

class TestData : public Asset {
  public:
    int score = 0;
    std::string title = "untitled";
    Ref<TestData> next;
    int loadedCalls = 0;
    void OnLoaded() override { ++loadedCalls; }
    void AddScore(int n) { score += n; }
};

// A component, so a data asset file that names it as its type is refused.
class NotAnAsset : public Component {};

// Cannot be made: loading must treat the exception as a problem of the file.
class Unmakeable : public Component {
  public:
    Unmakeable() { throw InvalidOperationError("no Unmakeable today"); }
};

class Probe : public Component {
  public:
    int value = 0;
    std::string note;
    Ref<Entity> other;
    Ref<Probe> peer;
    Ref<Entity> prefab;
    Ref<TestData> data;
    IntEvent onValue;
    Event<> onPing;
    int awakes = 0;

    void Awake() override { ++awakes; }
    // Listeners in files name these methods as operations. SetValue takes the int that onValue
    // passes; SetNote takes a string and so cannot.
    void SetValue(int v) { value = v; }
    void Ping() { ++value; }
    void SetNote(const std::string& s) { note = s; }
};

// Every kind of field value.
class AllKinds : public Component {
  public:
    bool flag = false;
    int count = 0;
    float ratio = 0.0f;
    std::string text = "default";
    Flavor flavor = Flavor::Plain;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    glm::ivec2 i2{0};
    glm::ivec3 i3{0};
    // glm takes w first, so this is the identity rotation.
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    AnimationCurve curve;
    std::vector<int> numbers;
    std::vector<Ref<Entity>> entities;
    Ref<Entity> entity;
    Ref<Probe> probe;
    Ref<TestData> data;
    Ref<Entity> prefab;
    IntEvent onCount;
    Stats stats;
    Fraction part;
};

namespace a {
// Shares its short name with b::Twin, so "Twin" alone in a file is ambiguous and the qualified
// name is needed.
class Twin : public Component {};
}  // namespace a
namespace b {
class Twin : public Component {};
}  // namespace b

using AssetFilesTest = SceneTest;

}  // namespace ck::test::assets
