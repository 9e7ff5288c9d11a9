/*
 * Checks what a Ref does over the life of its object: unset, marked for destruction, gone, and
 * copied along with a cloned entity. The destruction tests mark or destroy objects through the
 * fixture's engine, and Frames advances the clock and completes the deferred ones. The clone tests
 * fill a Holder, instantiate its entity and compare the copy's references with the original's. The
 * last tests clone from the dormant template scene, start one clone while another wakes, and query
 * by type, tag and name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// Holds an entity reference, a component reference and a list of references, so that cloning has
// to re-point all three shapes, and a plain number that must simply be copied.
class Holder : public Component {
  public:
    Ref<Entity> target;
    Ref<Transform> targetTransform;
    std::vector<Ref<Entity>> many;
    int value = 0;
};

// The clone tests read these fields back from the copy. The registered name is also asserted as
// text, in the missing-reference message and in the lookup by name, so renaming it means changing
// those tests.
CK_REGISTER_TYPE(Holder, "Tests.Holder") {
    type.Base<Component>()
        .Field("target", &Holder::target)
        .Field("targetTransform", &Holder::targetTransform)
        .Field("many", &Holder::many)
        .Field("value", &Holder::value);
}

using ReferencesTest = EngineTest;

TEST_F(ReferencesTest, UnsetReferenceThrowsNamingTheType) {
    Ref<Holder> ref;
    EXPECT_FALSE(ref);
    // A try block instead of EXPECT_THROW, because the message has to be inspected as well; FAIL
    // covers the case where nothing is thrown.
    try {
        ref->value = 1;
        FAIL() << "expected MissingReferenceError";
    } catch (const MissingReferenceError& e) {
        EXPECT_NE(std::string(e.what()).find("Tests.Holder"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not been assigned"), std::string::npos);
    }
}

TEST_F(ReferencesTest, DeferredDestructionKeepsTheObjectUntilTheEndOfTheFrame) {
    Entity* e = Make("Doomed");
    Ref<Entity> ref(e);
    Ref<Holder> comp(e->AddComponent<Holder>());
    // Destroy only marks the entity here: both references stay valid and e can still be asked for
    // its state until the frame has run.
    engine.Destroy(e);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(comp);
    EXPECT_TRUE(e->IsDestroyPending());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_THROW(comp->value = 2, MissingReferenceError);
    // An expired reference must be reported differently from one that was never set: "destroyed"
    // here, "not been assigned" in the test above.
    try {
        (void)ref->GetName();
    } catch (const MissingReferenceError& e) {
        EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos);
    }
}

TEST_F(ReferencesTest, ImmediateDestructionIsImmediateAndTakesChildren) {
    Entity* parent = Make("P");
    Entity* child = Make("C", &parent->GetTransform());
    Ref<Entity> c(child);
    engine.DestroyImmediate(parent);
    // No frame has run since the call, so the child's reference must already be empty, though only
    // the parent was named.
    EXPECT_FALSE(c);
    EXPECT_EQ(scene().EntityCount(), 0);
}

TEST_F(ReferencesTest, ASingleComponentCanBeDestroyed) {
    Entity* e = Make();
    Ref<Holder> h(e->AddComponent<Holder>());
    engine.Destroy(h.Get());
    Frames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(e->GetComponent<Holder>(), nullptr);
    // The entity outlives its component. One component is left, which it had before Holder was
    // added.
    EXPECT_EQ(e->Components().size(), 1u);
}

TEST_F(ReferencesTest, DelayedDestructionWaitsForScaledTime) {
    Ref<Entity> e(Make());
    engine.Destroy(e.Get(), 0.5f);
    // Frames takes a count and a frame length: 20 x 0.02 = 0.4 s is short of the 0.5 s delay, and
    // six more frames reach 0.52 s. Stopping at 25 frames would land on the limit itself, where
    // rounding could decide the result.
    Frames(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(e);
    Frames(6, 0.02f);
    EXPECT_FALSE(e);
}

TEST_F(ReferencesTest, SlotReuseDoesNotReviveOldReferences) {
    Ref<Entity> old(Make("A"));
    engine.DestroyImmediate(old.TryGet());
    // Created straight after the destruction so that it can take the place A left. A reference
    // that remembered only the place would now resolve to B.
    Entity* fresh = Make("B");
    EXPECT_FALSE(old);
    EXPECT_NE(old.TryGet(), fresh);
}

TEST_F(ReferencesTest, CloneRepointsInternalReferencesAndKeepsExternalOnes) {
    Entity* outside = Make("Outside");
    Entity* root = Make("Root");
    Entity* child = Make("Child", &root->GetTransform());
    auto* h = root->AddComponent<Holder>();
    h->target = Ref<Entity>(child);
    h->targetTransform = Ref<Transform>(&child->GetTransform());
    // One reference out of the cloned tree and one to its root. The first must survive as it is,
    // the second must become the copy, and the order of the list must hold.
    h->many = {Ref<Entity>(outside), Ref<Entity>(root)};
    h->value = 7;

    Entity* copy = engine.Instantiate(*root);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->GetName(), "Root(Clone)");
    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->value, 7);
    // Only the root's name gains "(Clone)", so the copied child is still found under its old name.
    Transform* copiedChild = copy->GetTransform().Find("Child");
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_EQ(ch->target.TryGet(), &copiedChild->GetEntity());
    EXPECT_EQ(ch->targetTransform.TryGet(), copiedChild);
    EXPECT_EQ(ch->many[0].TryGet(), outside);  // external: kept
    EXPECT_EQ(ch->many[1].TryGet(), copy);     // internal: the clone
    EXPECT_EQ(h->target.TryGet(), child);      // the original is untouched
}

TEST_F(ReferencesTest, ClonePlacement) {
    Entity* original = Make("T");
    original->GetTransform().SetLocalPosition({1, 2, 3});
    Entity* parent = Make("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});

    // With only a parent given, the local position is kept and the world position follows: (1, 2,
    // 3) under a parent at (10, 0, 0) gives (11, 2, 3).
    Entity* under = engine.Instantiate(*original, &parent->GetTransform());
    EXPECT_EQ(under->GetTransform().Parent(), &parent->GetTransform());
    EXPECT_EQ(under->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(under->GetTransform().Position(), glm::vec3(11, 2, 3));

    // The extra true keeps the world position instead, so the parent's offset no longer shows in
    // the result.
    Entity* kept = engine.Instantiate(*original, &parent->GetTransform(), true);
    EXPECT_EQ(kept->GetTransform().Position(), glm::vec3(1, 2, 3));

    // Position and rotation are given outright and replace the original's. glm's quaternion takes
    // w first, so (1, 0, 0, 0) is no rotation.
    Entity* at = engine.Instantiate(*original, glm::vec3(5, 5, 5), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(at->GetTransform().Position(), glm::vec3(5, 5, 5));
    EXPECT_EQ(at->GetTransform().Parent(), nullptr);
}

TEST_F(ReferencesTest, CloningFromTheTemplateSceneWakesTheCloneOnly) {
    Entity* tmpl = engine.TemplateScene().CreateEntity("Prefab");
    auto* h = tmpl->AddComponent<Holder>();
    EXPECT_FALSE(h->HasAwoken());  // dormant in the template scene
    // The copy goes into the fixture's scene, not the template's, and its components have awoken
    // by the time the call returns, with no frame run.
    Entity* copy = engine.Instantiate(*tmpl);
    EXPECT_TRUE(copy->GetComponent<Holder>()->HasAwoken());
    EXPECT_EQ(copy->GetScene(), &scene());
    EXPECT_FALSE(h->HasAwoken());
}

// A clone keeps its bookkeeping on the stack while the template is small; a template with
// many entities must come out the same, every reference into it re-pointed.
TEST_F(ReferencesTest, ALargeTemplateIsClonedWithEveryInternalReferenceRepointed) {
    Entity* outside = Make("Outside");
    Entity* root = Make("Root");
    std::vector<Entity*> originals{root};
    for (int i = 0; i < 30; ++i) {
        // Builds a tree with three children to a parent: E0 to E2 hang under the root, E3 to E5
        // under E0, and E29 under E8. Since i / 3 never exceeds i, the parent is already in the
        // list.
        Transform* parent = &originals[static_cast<std::size_t>(i / 3)]->GetTransform();
        originals.push_back(Make("E" + std::to_string(i), parent));
    }
    // Each entity points at the next one round the list, and at something outside.
    for (std::size_t i = 0; i < originals.size(); ++i) {
        auto* h = originals[i]->AddComponent<Holder>();
        // The modulo closes the ring: with 31 entities, the last one points back at the root.
        h->target = Ref<Entity>(originals[(i + 1) % originals.size()]);
        h->many = {Ref<Entity>(outside)};
        h->value = static_cast<int>(i);
    }

    Entity* copy = engine.Instantiate(*root);
    std::vector<Entity*> clones{copy};
    // Fills clones in the same order as originals, which the index checks below rely on. A parent
    // precedes its children in that order, so its copy is already there to be searched, and the
    // names are unique, so a match is the right entity.
    for (std::size_t i = 1; i < originals.size(); ++i) {
        Transform* t = copy->GetTransform().Find(originals[i]->GetName());
        if (!t) {  // deeper than one level: search the copied tree
            for (Entity* c : clones) {
                if ((t = c->GetTransform().Find(originals[i]->GetName())))
                    break;
            }
        }
        ASSERT_NE(t, nullptr) << originals[i]->GetName();
        clones.push_back(&t->GetEntity());
    }
    for (std::size_t i = 0; i < clones.size(); ++i) {
        auto* h = clones[i]->GetComponent<Holder>();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->value, static_cast<int>(i));
        EXPECT_EQ(h->target.TryGet(), clones[(i + 1) % clones.size()]) << i;
        EXPECT_EQ(h->many[0].TryGet(), outside);
        EXPECT_TRUE(h->HasAwoken());
    }
}

// A component that clones another template while it wakes: a batch inside a batch.
class SpawnsOnAwake : public Component {
  public:
    Ref<Entity> spawn;
    Ref<Entity> made;
    // Runs while the outer Instantiate is still waking its clone, so this call starts a second
    // batch before the first is finished.
    void Awake() override {
        if (spawn)
            made = Instantiate(*spawn);
    }
};
// The copy must already have spawn when Awake runs, or the check there would skip the nested
// clone. The result, made, is left out of the table.
CK_REGISTER_TYPE(SpawnsOnAwake, "Tests.SpawnsOnAwake") {
    type.Base<Component>().Field("spawn", &SpawnsOnAwake::spawn);
}

TEST_F(ReferencesTest, ACloneMadeWhileACloneWakesWakesToo) {
    Entity* inner = engine.TemplateScene().CreateEntity("Inner");
    engine.TemplateScene()
        .CreateEntity("InnerChild", &inner->GetTransform())
        ->AddComponent<Holder>();
    Entity* outer = engine.TemplateScene().CreateEntity("Outer");
    // inner is not part of outer's tree, so the cloned spawner still points at the template and
    // clones from it.
    outer->AddComponent<SpawnsOnAwake>()->spawn = Ref<Entity>(inner);
    engine.TemplateScene()
        .CreateEntity("OuterChild", &outer->GetTransform())
        ->AddComponent<Holder>();

    // The second round shows that the nested batch leaves nothing behind that spoils a later one.
    // In each round OuterChild must wake too, although another clone was made in the middle of its
    // own batch.
    for (int round = 0; round < 2; ++round) {
        Entity* copy = engine.Instantiate(*outer);
        auto* spawner = copy->GetComponent<SpawnsOnAwake>();
        ASSERT_TRUE(spawner->made) << round;
        Entity* made = spawner->made.Get();
        EXPECT_EQ(made->GetName(), "Inner(Clone)");
        Transform* innerChild = made->GetTransform().Find("InnerChild");
        ASSERT_NE(innerChild, nullptr);
        EXPECT_TRUE(innerChild->GetEntity().GetComponent<Holder>()->HasAwoken());
        Transform* outerChild = copy->GetTransform().Find("OuterChild");
        ASSERT_NE(outerChild, nullptr);
        EXPECT_TRUE(outerChild->GetEntity().GetComponent<Holder>()->HasAwoken());
    }
}

TEST_F(ReferencesTest, QueriesSeeActiveEntitiesInCreationOrder) {
    Entity* a = Make("A");
    Entity* b = Make("B");
    Entity* c = Make("C");
    auto* hb = b->AddComponent<Holder>();
    auto* ha = a->AddComponent<Holder>();
    auto* hc = c->AddComponent<Holder>();
    c->SetActive(false);
    b->SetTag("Player");
    EXPECT_EQ(engine.FindObjectOfType<Holder>(), hb);
    // The order is that in which the components were added, b before a, not that of the entities.
    // c is inactive and is left out.
    EXPECT_EQ(engine.FindObjectsOfType<Holder>(), (std::vector<Holder*>{hb, ha}));
    EXPECT_EQ(engine.FindWithTag("Player"), b);
    EXPECT_EQ(a->GetComponent("Tests.Holder"), ha);
    EXPECT_EQ(a->GetComponent("Holder"), ha);  // unique short name
    (void)hc;
}

}  // namespace
}  // namespace ck::test
