/*
 * Checks transform arithmetic and hierarchy, path lookup, layer names and scene loading. Poses are
 * set with round numbers and right-angle turns so that expected results can be worked out by hand,
 * and ExpectNear absorbs the rounding left by the rotations. The scene tests register loader
 * callbacks that fill a Scene and return whether they succeeded, then check which scene is running
 * and which entities survived. Layer names are shared static state, so the test that changes them
 * resets them.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/errors.hpp"
#include "engine/core/layers.hpp"
#include "engine/math/rotation.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// Compares each axis on its own against an absolute tolerance, and prints both vectors on failure,
// since the bare condition would show only false.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
        << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << "," << b.z
        << ")";
}

using TransformTest = EngineTest;

TEST_F(TransformTest, ChildWorldPoseComposesParentRotationScaleAndPosition) {
    Transform& p = Make("P")->GetTransform();
    p.SetPosition({10, 0, 0});
    p.SetRotation(AngleAxis(90, {0, 1, 0}));  // forward turns toward right
    p.SetLocalScale({2, 2, 2});
    Transform& c = Make("C", &p)->GetTransform();
    c.SetLocalPosition({0, 0, 1});
    // The local offset (0,0,1) is scaled to (0,0,2), turned to (2,0,0), then moved by the parent's
    // (10,0,0) to give (12,0,0).
    ExpectNear(c.Position(), {12, 0, 0});
    ExpectNear(c.Forward(), {1, 0, 0});
    ExpectNear(c.LossyScale(), {2, 2, 2});
    c.SetPosition({10, 0, -2});
    // The inverse path: the world offset from the parent is (0,0,-2), which is the parent's right
    // direction times its scale of 2, so local x is 1.
    ExpectNear(c.LocalPosition(), {1, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
    Transform& p = Make("P")->GetTransform();
    p.SetPosition({5, 0, 0});
    Transform& a = Make("A")->GetTransform();
    a.SetPosition({1, 1, 1});
    // Keeping the world pose rewrites the local one: (1,1,1) minus the parent's (5,0,0) is
    // (-4,1,1). With false, below, the local values stay and the world position shifts to (6,1,1).
    a.SetParent(&p, true);
    ExpectNear(a.Position(), {1, 1, 1});
    ExpectNear(a.LocalPosition(), {-4, 1, 1});

    Transform& b = Make("B")->GetTransform();
    b.SetPosition({1, 1, 1});
    b.SetParent(&p, false);
    ExpectNear(b.LocalPosition(), {1, 1, 1});
    ExpectNear(b.Position(), {6, 1, 1});
    EXPECT_EQ(p.ChildCount(), 2);
    EXPECT_EQ(p.GetChild(1), &b);
    EXPECT_THROW(p.GetChild(2), IndexOutOfRangeError);
    // a is already a child of p, so this would make p its own ancestor.
    EXPECT_THROW(p.SetParent(&a), ArgumentError);  // a cycle
}

TEST_F(TransformTest, FindChildByPath) {
    Transform& root = Make("root")->GetTransform();
    Transform& hips = Make("Hips", &root)->GetTransform();
    Transform& spine = Make("Spine", &hips)->GetTransform();
    EXPECT_EQ(root.Find("Hips/Spine"), &spine);
    EXPECT_EQ(root.Find("Hips"), &hips);
    EXPECT_EQ(root.Find("Spine"), nullptr);  // not a direct child
    EXPECT_EQ(root.Find("Hips/Nope"), nullptr);
    // A scene lookup starts at a root entity, so the path includes that entity's name, unlike
    // Transform::Find, which starts below the transform.
    EXPECT_EQ(scene().Find("root/Hips/Spine"), &spine.GetEntity());
}

TEST_F(TransformTest, TranslateAndRotateInSelfOrWorldSpace) {
    Transform& t = Make()->GetTransform();
    t.SetRotation(AngleAxis(90, {0, 1, 0}));
    // After the turn its own forward is world +x, so the same vector moves it along x here and
    // along z in the World call.
    t.Translate({0, 0, 1}, Space::Self);
    ExpectNear(t.Position(), {1, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.Position(), {1, 0, 1});
    t.Rotate({0, 0, 90}, Space::Self);  // about its own forward (world +x)
    ExpectNear(t.Up(), {0, 0, 1});      // up turns toward where right was: -(0,0,-1)
    ExpectNear(t.Right(), {0, 1, 0});
}

TEST_F(TransformTest, LayersByNameBothWays) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::LayerToName(0), "Default");
    Layers::SetName(8, "Enemy");
    EXPECT_EQ(Layers::NameToLayer("Enemy"), 8);
    // Unknown names add no bit and raise no error: the mask is 1 + 256 = 257.
    EXPECT_EQ(Layers::GetMask({"Default", "Enemy", "Nope"}), (1u << 0) | (1u << 8));
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    // Restores the shared names so that "Enemy" does not leak into other tests.
    Layers::ResetNames();
    Entity* e = Make();
    EXPECT_THROW(e->SetLayer(32), ArgumentOutOfRangeError);
}

TEST_F(TransformTest, SceneLoadIsDeferredAndSurvivorsStay) {
    engine.SetBuildList({"One", "Two"});
    engine.RegisterScene("One", [](Scene& s, std::string&) {
        s.CreateEntity("InOne");
        return true;
    });
    engine.RegisterScene("Two", [](Scene& s, std::string&) {
        s.CreateEntity("InTwo");
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("One"));
    Entity* keeper = Make("Keeper");
    engine.DontDestroyOnLoad(*keeper);
    Ref<Entity> keep(keeper);
    Ref<Entity> inOne(scene().Find("InOne"));
    // Index 1 is "Two" in the build list. The load is only queued; the switch happens when the
    // frame ends.
    SceneManager::LoadScene(1);
    EXPECT_EQ(scene().GetName(), "One");  // until the end of the frame
    Frames(1);
    EXPECT_EQ(scene().GetName(), "Two");
    EXPECT_EQ(scene().BuildIndex(), 1);
    // Entities of the old scene are destroyed with it, except the one marked by DontDestroyOnLoad.
    EXPECT_FALSE(inOne);
    EXPECT_TRUE(keep);
    EXPECT_NE(engine.Find("InTwo"), nullptr);
    // The list has two entries, so 5 is rejected by the call itself and not at the end of the
    // frame.
    EXPECT_THROW(SceneManager::LoadScene(5), ArgumentError);
}

TEST_F(TransformTest, AFailedLoadKeepsTheRunningScene) {
    engine.RegisterScene("Broken", [](Scene& s, std::string& error) {
        // Creates an entity before failing, so the load stops half done and still must not replace
        // the running scene.
        s.CreateEntity("Half");
        error = "bad file";
        return false;
    });
    Make("Running");
    EXPECT_FALSE(engine.LoadSceneNow("Broken"));
    EXPECT_NE(scene().Find("Running"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Broken' failed to load: bad file"));
    // A name without a registered loader also returns false instead of throwing.
    EXPECT_FALSE(engine.LoadSceneNow("Missing"));
}

}  // namespace
}  // namespace ck::test
