// Framework components assembled from scene data, as designers wire them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/core/type_registry.hpp"
#include "framework/attributes/common/contact_attributes.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/handlers/contact_handlers.hpp"
#include "framework/handlers/lifecycle_handlers.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::framework::test {
namespace {

// Counts Init() calls, which lets a test tell whether loading a scene initialised the system or
// left it waiting.
class TallySystem : public BaseSystem {
  public:
    int inits = 0;
    void Init() override { ++inits; }
};

}  // namespace

// Gives the type the name that the scene text below uses under "type"; the base is declared so
// that inherited fields such as initOnAwake can be set from data.
CK_REGISTER_TYPE(TallySystem, "Tests.Framework.TallySystem") {
    type.Base<BaseSystem>();
}

namespace {

class SceneWiringTest : public ck::test::EngineTest {
  protected:
    // Loads into the fixture's scene. The result tells success from refusal, while the reasons
    // gather in problems, which Join() turns into one line each for failure messages and matching.
    bool Load(const std::string& text, Problems& problems) {
        return AssetDatabase::Of(engine).LoadSceneText(text, "test.scene.json", scene(), problems);
    }
    static std::string Join(const Problems& problems) {
        std::string out;
        for (const Problem& p : problems)
            out += p.ToString() + "\n";
        return out;
    }
};

TEST_F(SceneWiringTest, AHandlerChainWiredInAFileRunsOnCreation) {
    // The chain runs through two events: the awake handler calls SetAlive(false) on "alive", whose
    // own onChange then calls SetActive(false) on "moves". Both "moves" and "body" are referred to
    // before they are declared, so references must not depend on the order of components.
    const std::string text = R"({"entities": [
      {"id": "hero", "name": "Hero", "components": [
        {"id": "alive", "type": "AliveAttribute", "fields": {
          "onChange": [{"target": {"ref": "moves"}, "operation": "SetActive", "constant": false}]}},
        {"id": "moves", "type": "Brovik.Core.Attributes.Common.TransformableAttribute"},
        {"type": "Brovik.Core.Handlers.AwakeHandler", "fields": {
          "onHandle": {"type": "Brovik.Core.Events.WiredEvent", "listeners": [
            {"target": {"ref": "alive"}, "operation": "SetAlive", "constant": false}]}}},
        {"type": "Brovik.Core.Handlers.CollisionEnterHandler", "fields": {
          "triggerOnce": true,
          "onHandle": {"type": "Brovik.Core.Events.WiredEventCollision", "listeners": [
            {"target": {"ref": "body"}, "operation": "SetCollision", "argument": "event"}]}}},
        {"id": "body", "type": "CollidableAttribute"},
        {"id": "lazy", "type": "Tests.Framework.TallySystem", "fields": {"initOnAwake": false}},
        {"id": "eager", "type": "Tests.Framework.TallySystem"}
      ]}]})";
    Problems problems;
    ASSERT_TRUE(Load(text, problems)) << Join(problems);
    Entity* hero = scene().Find("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->GetComponent<AliveAttribute>()->Alive());
    EXPECT_FALSE(hero->GetComponent<TransformableAttribute>()->Active());
    EXPECT_NE(hero->GetComponent<Rigidbody>(), nullptr) << "the file left the companion out";

    // Components come back in file order: the first is "lazy", with initOnAwake false and no
    // Init() call, the second is "eager", which leaves the field at its default and is initialised
    // once.
    auto systems = hero->GetComponents<TallySystem>();
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0]->inits, 0);
    EXPECT_EQ(systems[1]->inits, 1);

    auto* handler = hero->GetComponent<CollisionEnterHandler>();
    EXPECT_TRUE(handler->triggerOnce);
    // The record is built by hand and handed straight to the handler, so no physics step is
    // needed. The "event" argument passes it on to SetCollision on "body".
    Collision record;
    record.entity = hero;
    handler->OnCollisionEnter(record);
    ASSERT_TRUE(hero->GetComponent<CollidableAttribute>()->GetCollision());
}

TEST_F(SceneWiringTest, WiringThatDoesNotFitIsRefusedBeforeAnythingRuns) {
    struct Row {
        const char* onHandle;
        const char* problem;
    };
    // Three kinds of misfit: an event type other than the one the field holds, where the message
    // names the expected type; an operation that the target does not offer; and a collision passed
    // to SetActive, which the test above wires with a bool.
    const Row rows[] = {
        {R"({"type": "Brovik.Core.Events.WiredEventFloat", "listeners": []})",
         "Brovik.Core.Events.WiredEventCollision"},
        {R"([{"target": {"ref": "body"}, "operation": "SetAlive", "constant": true}])", "SetAlive"},
        {R"([{"target": {"ref": "body"}, "operation": "SetActive", "argument": "event"}])",
         "SetActive"},
    };
    for (const Row& row : rows) {
        // The row is pasted in as raw JSON, so it may be a typed object or a bare listener array.
        // The closing brackets end fields, component, component list, entity, entity list and
        // root, in that order.
        const std::string text = std::string(R"({"entities": [{"name": "Bad", "components": [
          {"id": "body", "type": "CollidableAttribute"},
          {"type": "CollisionEnterHandler", "fields": {"onHandle": )") +
                                 row.onHandle + "}}]}]}";
        Problems problems;
        EXPECT_FALSE(Load(text, problems)) << row.onHandle;
        EXPECT_THAT(Join(problems), ::testing::HasSubstr(row.problem)) << row.onHandle;
        // A refused file leaves no half-built entity behind. The rows also share one scene, so a
        // leftover "Bad" would spoil the next check.
        EXPECT_EQ(scene().Find("Bad"), nullptr);
    }
}

}  // namespace
}  // namespace ck::framework::test
