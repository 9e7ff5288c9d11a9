// A collider's body is found by walking up the hierarchy once and kept until the hierarchy or
// the set of bodies changes: every change that can give it another owner must be noticed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::test {
namespace {

class ColliderOwnerTest : public PhysicsTest {};

TEST_F(ColliderOwnerTest, TheOwnerFollowsEveryChangeThatCanMoveIt) {
    struct World {
        Entity* body;  // Body (with a Rigidbody) > Mid > Part (the collider)
        Entity* mid;
        Entity* part;
        Entity* other;  // another body
    };
    struct Case {
        const char* name;
        // Changes the world; returns the entity whose Rigidbody must own the part (or null).
        std::function<Entity*(ColliderOwnerTest&, World&)> change;
    };
    const std::vector<Case> cases = {
        {"only moved",
         [](ColliderOwnerTest&, World& w) {
             w.part->GetTransform().SetLocalPosition({0.5f, 0, 0});
             return w.body;
         }},
        {"the body moved",
         [](ColliderOwnerTest&, World& w) {
             w.body->GetTransform().SetPosition({1, 6, 0});
             return w.body;
         }},
        {"moved under another body",
         [](ColliderOwnerTest&, World& w) {
             w.part->GetTransform().SetParent(&w.other->GetTransform());
             return w.other;
         }},
        {"moved to the root",
         [](ColliderOwnerTest&, World& w) {
             w.part->GetTransform().SetParent(nullptr);
             return static_cast<Entity*>(nullptr);
         }},
        {"a body added in between",
         [](ColliderOwnerTest&, World& w) {
             w.mid->AddComponent<Rigidbody>()->useGravity = false;
             return w.mid;
         }},
        {"the body disabled",
         [](ColliderOwnerTest&, World& w) {
             w.body->GetComponent<Rigidbody>()->SetEnabled(false);
             return static_cast<Entity*>(nullptr);
         }},
        {"the body destroyed",
         [](ColliderOwnerTest&, World& w) {
             Engine::Current().DestroyImmediate(w.body->GetComponent<Rigidbody>());
             return static_cast<Entity*>(nullptr);
         }},
        {"the part's own body added",
         [](ColliderOwnerTest&, World& w) {
             w.part->AddComponent<Rigidbody>()->useGravity = false;
             return w.part;
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float x = 20.0f * static_cast<float>(round++);
        World w;
        w.body = BodyBox("Body", {x, 5, 0});
        w.body->GetComponent<Rigidbody>()->useGravity = false;
        w.mid = Make("Mid", &w.body->GetTransform());
        w.part = Make("Part", &w.mid->GetTransform());
        w.part->GetTransform().SetLocalPosition({1.5f, 0, 0});
        auto* part = w.part->AddComponent<BoxCollider>();
        w.other = BodyBox("Other", {x + 10, 5, 0});
        w.other->GetComponent<Rigidbody>()->useGravity = false;
        Steps(2);
        ASSERT_EQ(part->AttachedRigidbody(), w.body->GetComponent<Rigidbody>());
        Entity* owner = c.change(*this, w);
        Steps(2);
        EXPECT_EQ(part->AttachedRigidbody(), owner ? owner->GetComponent<Rigidbody>() : nullptr);
        // And it stays right while it keeps moving.
        for (int i = 0; i < 3; ++i) {
            w.part->GetTransform().Translate({0, 0.01f, 0});
            Steps(1);
            EXPECT_EQ(part->AttachedRigidbody(),
                      owner ? owner->GetComponent<Rigidbody>() : nullptr);
        }
    }
}

}  // namespace
}  // namespace ck::test
