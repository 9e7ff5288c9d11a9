#pragma once
// Test types for asset files, and a fixture with its own asset root in a temporary folder.
// The types are registered once, in scene_loading_test.cpp.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/event.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/color.hpp"
#include "engine/math/curve.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test::assets {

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
class Twin : public Component {};
}  // namespace a
namespace b {
class Twin : public Component {};
}  // namespace b

class AssetFilesTest : public EngineTest {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("ck_assets_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
                 info->name());
        std::filesystem::remove_all(root_);
        for (const char* dir : {"scenes", "templates", "data"})
            std::filesystem::create_directories(root_ / dir);
        AssetRoot::SetOverride(root_);
    }
    void TearDown() override {
        AssetRoot::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Writes a file under the asset root and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) {
        std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path Scene(const std::string& name, const std::string& text) {
        return Write("scenes/" + name + ".scene.json", text);
    }
    std::filesystem::path Template(const std::string& name, const std::string& text) {
        return Write("templates/" + name + ".template.json", text);
    }
    std::filesystem::path Data(const std::string& name, const std::string& text) {
        return Write("data/" + name + ".asset.json", text);
    }

    AssetDatabase& db() { return AssetDatabase::Of(engine); }

    // Loads a scene file into a fresh active scene through the engine's loader.
    bool LoadScene(const std::string& name) {
        AssetDatabase::Install(engine);
        return engine.LoadSceneNow(name);
    }
    Entity* Find(const std::string& path) { return engine.ActiveScene().Find(path); }

    std::filesystem::path root_;
};

}  // namespace ck::test::assets
