/*
 * Checks the attribute components on their own and under real physics steps: their starting
 * values, which setters raise events, which engine parts they find or bring along, and what they
 * store when contacts arrive. Most tests attach listeners first, then call setters or step the
 * physics, and compare what the listeners wrote into the fixture's shared list, where order counts
 * as well as content. Setters are also called by name through wired events, the way scene data
 * reaches them. The last test needs no engine fixture and compares the type registry with a table
 * of expected fields, setters and companion components.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/type_registry.hpp"
#include "framework/attributes/common/contact_attributes.hpp"
#include "framework/attributes/common/marker_attributes.hpp"
#include "framework/attributes/common/settings_attributes.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::framework::test {
namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// gtest builds a fresh fixture for each test, so the list and the counter start out empty every
// time.
class CommonAttributesTest : public ck::test::PhysicsTest {
  protected:
    // Labels in the order the listeners ran, which lets one comparison check both the number and
    // the sequence of events.
    Lines seen;
    // Used where only the number of reports matters, not their kind.
    int events = 0;

    // Contacts still open when the engine goes report their exits: end them while the
    // listeners' state is alive.
    void TearDown() override {
        // Works on the root entities, so that whatever hangs below them goes as well. It has to
        // happen here and not in the destructor, because exit reports raised by the destruction
        // may still write to the members above.
        for (Entity* e : scene().RootEntities())
            DestroyImmediate(e);
    }
    // The label is copied into the listener, so a temporary string is fine as argument. The
    // fixture is captured by pointer, so the event must not be raised after the fixture is gone.
    void Note(Event<>& event, const std::string& label) {
        event.AddListener([this, label] { seen.push_back(label); });
    }
};

TEST_F(CommonAttributesTest, DefaultsAreTheConstructors) {
    // One entity carries all the attributes, so those that need the same engine part also have to
    // get along with each other.
    Entity* e = Make();
    EXPECT_TRUE(e->AddComponent<AliveAttribute>()->Alive());
    EXPECT_FALSE(e->AddComponent<CollectibleAttribute>()->Collected());
    EXPECT_EQ(e->AddComponent<ColorAttribute>()->GetColor(), (Color{1, 1, 1, 1}));
    EXPECT_TRUE(e->AddComponent<PlayerAttribute>()->Active());
    EXPECT_TRUE(e->AddComponent<TransformableAttribute>()->Active());
    EXPECT_TRUE(e->AddComponent<RigidbodyAttribute>()->Active());
    auto* collidable = e->AddComponent<CollidableAttribute>();
    EXPECT_TRUE(collidable->Active());
    // The record is optional and stays empty until a first contact, so callers must test it before
    // they dereference it.
    EXPECT_FALSE(collidable->GetCollision().has_value());
    auto* triggerable = e->AddComponent<TriggerableAttribute>();
    EXPECT_TRUE(triggerable->Active());
    EXPECT_FALSE(triggerable->GetCollider().IsSet());
    auto* explosive = e->AddComponent<ExplosiveAttribute>();
    EXPECT_EQ(explosive->force, 10.0f);
    EXPECT_EQ(explosive->radius, 5.0f);
    EXPECT_EQ(explosive->objectsLimit, 20);
    EXPECT_EQ(explosive->upwardsModifier, 1.0f);
    auto* area = e->AddComponent<SpawnAreaAttribute>();
    EXPECT_EQ(area->spawnInterval, 1.0f);
    EXPECT_TRUE(area->active);
    EXPECT_FALSE(area->prefabToSpawn.IsSet());
    auto* point = e->AddComponent<SpawnPointAttribute>();
    // The point holds its interval as a Vector2, while the area above holds a single number; code
    // that treats both alike has to allow for that.
    EXPECT_EQ(point->spawnInterval, Vector2(1, 1));
    EXPECT_TRUE(point->active);
}

// The setter compares with the stored value first. From the initial true, the four calls give:
// true, silent; false, announced; false, silent; true, announced. That makes two events.
TEST_F(CommonAttributesTest, AliveAnnouncesOnlyChanges) {
    auto* a = Make()->AddComponent<AliveAttribute>();
    Note(a->onChange, "change");
    a->SetAlive(true);
    EXPECT_TRUE(seen.empty());
    a->SetAlive(false);
    a->SetAlive(false);
    a->SetAlive(true);
    EXPECT_THAT(seen, ElementsAre("change", "change"));
    EXPECT_TRUE(a->Alive());
}

// Only the step from false to true is announced. Starting from false, the calls false, true, true
// raise one event, and its argument is the entity that owns the component. Going back to false
// changes the value silently, so a listener can't rely on the event to notice a reset.
TEST_F(CommonAttributesTest, CollectedAnnouncesOnlyBecomingCollectedWithItsOwnEntity) {
    Entity* coin = Make("Coin");
    auto* c = coin->AddComponent<CollectibleAttribute>();
    std::vector<Entity*> announced;
    c->onCollected.AddListener([&](const Ref<Entity>& e) { announced.push_back(e.Get()); });
    c->SetCollected(false);
    c->SetCollected(true);
    c->SetCollected(true);
    EXPECT_THAT(announced, ElementsAre(coin));
    c->SetCollected(false);  // stored, not announced
    EXPECT_FALSE(c->Collected());
    EXPECT_THAT(announced, ElementsAre(coin));
}

TEST_F(CommonAttributesTest, ColorAnnouncesAnyChannelThatDiffers) {
    auto* c = Make()->AddComponent<ColorAttribute>();
    Note(c->onChange, "change");
    struct Row {
        Color value;
        bool announced;
    };
    // Row order matters, because each colour is judged against the one the row before it left
    // behind, starting from opaque white. Row two changes alpha alone, row three repeats it, and
    // rows four to six change red, green and blue one at a time, so a channel left out of the
    // comparison shows up in its own row.
    const Row rows[] = {
        {{1, 1, 1, 1}, false},   {{1, 1, 1, 0.5f}, true}, {{1, 1, 1, 0.5f}, false},
        {{0, 1, 1, 0.5f}, true}, {{0, 0, 1, 0.5f}, true}, {{0, 0, 0, 0.5f}, true},
    };
    for (const Row& row : rows) {
        // Cleared per row, so the size is 1 or 0 for this row alone.
        seen.clear();
        c->SetColor(row.value);
        EXPECT_EQ(seen.size(), row.announced ? 1u : 0u) << row.value.ToHex();
        // The value must be stored whether or not it was announced.
        EXPECT_EQ(c->GetColor(), row.value);
    }
}

// Unlike the alive flag, this setter doesn't compare with the old value. The attribute starts out
// active, yet the first SetActive(true) is already announced, and four calls give four events.
// Listeners must therefore cope with being told the same state twice.
TEST_F(CommonAttributesTest, TransformableAnnouncesEverySet) {
    auto* t = Make()->AddComponent<TransformableAttribute>();
    Note(t->onActive, "active");
    Note(t->onInactive, "inactive");
    t->SetActive(true);
    t->SetActive(true);
    t->SetActive(false);
    t->SetActive(false);
    EXPECT_THAT(seen, ElementsAre("active", "active", "inactive", "inactive"));
    EXPECT_FALSE(t->Active());
}

// The registry table at the end lists no event for the flag itself on these four types, so the
// stored value is all there is to check. The events of the collidable and triggerable attributes
// report contacts.
TEST_F(CommonAttributesTest, PlainActiveSettersStoreWithoutEvents) {
    Entity* e = Make();
    auto* player = e->AddComponent<PlayerAttribute>();
    auto* body = e->AddComponent<RigidbodyAttribute>();
    auto* collidable = e->AddComponent<CollidableAttribute>();
    auto* triggerable = e->AddComponent<TriggerableAttribute>();
    player->SetActive(false);
    body->SetActive(false);
    collidable->SetActive(false);
    triggerable->SetActive(false);
    EXPECT_FALSE(player->Active());
    EXPECT_FALSE(body->Active());
    EXPECT_FALSE(collidable->Active());
    EXPECT_FALSE(triggerable->Active());
}

TEST_F(CommonAttributesTest, EnginePartsAreCachedWhenCreatedAndCompanionsAdded) {
    Entity* e = Make("Thing");
    // Makes sure the body isn't there beforehand, so that its presence below can only come from
    // adding the attribute.
    ASSERT_EQ(e->GetComponent<Rigidbody>(), nullptr);
    auto* collidable = e->AddComponent<CollidableAttribute>();
    auto* body = e->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr) << "the attribute brings its rigid body";
    EXPECT_EQ(collidable->GetRigidbody().TryGet(), body);
    // The second attribute needs a rigid body too and must take the existing one. The count on the
    // next line would be 2 if it brought another.
    EXPECT_EQ(e->AddComponent<RigidbodyAttribute>()->GetRigidbody().TryGet(), body);
    EXPECT_EQ(e->GetComponents<Rigidbody>().size(), 1u);

    auto* area = e->AddComponent<SpawnAreaAttribute>();
    // Fatal, because comparing the cached reference means little if the companion collider was
    // never added.
    ASSERT_NE(e->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(area->GetBoxCollider().TryGet(), e->GetComponent<BoxCollider>());
    EXPECT_EQ(area->GetTransform().TryGet(), &e->GetTransform());
    EXPECT_EQ(e->AddComponent<TransformableAttribute>()->GetTransform().TryGet(),
              &e->GetTransform());
    EXPECT_EQ(e->AddComponent<ExplosiveAttribute>()->GetTransform().TryGet(), &e->GetTransform());
    EXPECT_EQ(e->AddComponent<SpawnPointAttribute>()->GetTransform().TryGet(), &e->GetTransform());
}

// The cached references have to be found anew for the clone. If they were carried over unchanged,
// the clone's attribute would act on the original's rigid body and transform.
TEST_F(CommonAttributesTest, AClonesCacheIsItsOwn) {
    Entity* original = Make("Original");
    original->AddComponent<CollidableAttribute>();
    original->AddComponent<TransformableAttribute>();
    Entity* clone = Instantiate(*original);
    auto* cloned = clone->GetComponent<CollidableAttribute>();
    EXPECT_EQ(cloned->GetRigidbody().TryGet(), clone->GetComponent<Rigidbody>());
    EXPECT_EQ(clone->GetComponent<TransformableAttribute>()->GetTransform().TryGet(),
              &clone->GetTransform());
}

TEST_F(CommonAttributesTest, CollidableStoresTheRecordBeforeAnnouncingIt) {
    Ground();
    Entity* box = BodyBox("Box", {0, 0.5f, 0});
    auto* c = box->AddComponent<CollidableAttribute>();
    // Builds one listener per kind of contact. The inner lambda copies the component pointer and
    // the label because it outlives this call.
    auto note = [&](const char* kind) {
        return [this, c, kind](const Collision& record) {
            // The property already holds the record when listeners run.
            const bool stored = c->GetCollision() && c->GetCollision()->entity == record.entity;
            // The suffix is added only when the property disagrees with the record, and no
            // expected line contains it, so a wrong storing order makes the comparison below fail.
            seen.push_back(std::string(kind) + ":" + record.entity->GetName() +
                           (stored ? "" : " (not stored)"));
        };
    };
    c->onCollisionEnter.AddListener(note("enter"));
    c->onCollisionStay.AddListener(note("stay"));
    c->onCollisionExit.AddListener(note("exit"));
    // The first step reports the enter and the second the stay. Lifting the box to a height of 5
    // then ends the contact, which gives one exit, and the box is still falling when the last step
    // ends.
    Steps(2);
    box->GetTransform().SetPosition({0, 5, 0});
    Steps(2);
    EXPECT_THAT(seen, ElementsAre("enter:Ground", "stay:Ground", "exit:Ground"));
}

TEST_F(CommonAttributesTest, AnInactiveCollidableIgnoresContactsAndKeepsTheLastRecord) {
    Entity* ground = Ground();
    Entity* wall = StaticBox("Wall", {5, 5, 0}, Vector3(1));
    Entity* box = BodyBox("Box", {0, 0.5f, 0});
    auto* c = box->AddComponent<CollidableAttribute>();
    c->onCollisionEnter.AddListener([&](const Collision&) { ++events; });
    c->onCollisionStay.AddListener([&](const Collision&) { ++events; });
    c->onCollisionExit.AddListener([&](const Collision&) { ++events; });
    Steps(1);
    // Fatal, because the next line dereferences the optional record.
    ASSERT_TRUE(c->GetCollision());
    EXPECT_EQ(c->GetCollision()->entity.TryGet(), ground);

    // Off: leaving the ground and hitting the wall go unreported.
    c->SetActive(false);
    // Reset after switching off, so the contacts of the first step don't count against the silent
    // stretch.
    events = 0;
    auto* body = box->GetComponent<Rigidbody>();
    // Without this the box would drop away from the wall, which stands at a height of 5.
    body->useGravity = false;
    box->GetTransform().SetPosition({4.1f, 5, 0});
    Steps(3);
    EXPECT_EQ(events, 0);
    // The box has long left the ground, yet the record still names it: switching off freezes the
    // last record and doesn't clear it. Code reading the record can't take it as proof of a
    // present contact.
    EXPECT_EQ(c->GetCollision()->entity.TryGet(), ground);

    // On again: reports resume.
    c->SetActive(true);
    // Placed against the wall again, since the three silent steps may have pushed the box away
    // from it. The velocity along positive x then drives it towards the wall.
    box->GetTransform().SetPosition({4.1f, 5, 0});
    body->SetVelocity({1, 0, 0});
    Steps(1);
    // Only asks for some report, because whether this contact counts as an enter or a stay isn't
    // the point here.
    EXPECT_GT(events, 0);
    EXPECT_EQ(c->GetCollision()->entity.TryGet(), wall);
}

TEST_F(CommonAttributesTest, TriggerableStoresTheOtherColliderAndCanBeSwitchedOff) {
    Entity* zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* t = zone->AddComponent<TriggerableAttribute>();
    Entity* ball = BodySphere("Ball", {0, 0, 0}, 0.25f);
    // Keeps the ball floating inside the zone, so the second step still finds it there and reports
    // a stay.
    ball->GetComponent<Rigidbody>()->useGravity = false;
    Collider* ballCollider = ball->GetComponent<Collider>();
    auto note = [this, t](const char* kind) {
        return [this, t, kind](const Ref<Collider>& other) {
            // As with collisions, the suffix shows up only if the property doesn't yet hold the
            // collider that the event passes on.
            seen.push_back(std::string(kind) + ":" + other->GetEntity().GetName() +
                           (t->GetCollider() == other ? "" : " (not stored)"));
        };
    };
    t->onTriggerEnter.AddListener(note("enter"));
    t->onTriggerStay.AddListener(note("stay"));
    t->onTriggerExit.AddListener(note("exit"));
    Steps(2);
    EXPECT_THAT(seen, ElementsAre("enter:Ball", "stay:Ball"));
    EXPECT_EQ(t->GetCollider().TryGet(), ballCollider);

    seen.clear();
    t->SetActive(false);
    // The setter still works while the attribute is off. Emptying the property here means that a
    // value written by the coming exit would be noticed at the end.
    t->SetCollider(nullptr);
    // Moves the ball out of the zone, which would normally report an exit. While switched off, the
    // attribute must neither announce it nor store the collider.
    ball->GetTransform().SetPosition({10, 0, 0});
    Steps(2);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(t->GetCollider().IsSet());
}

// The event must pass on the collider that touched and not read it back from the property. A first
// listener may change the property, and the listeners after it still have to hear the right
// collider.
TEST_F(CommonAttributesTest, EveryTriggerListenerHearsTheColliderThatTouched) {
    // Pairs a physics callback with the event it should raise. Both are pointers to members, so
    // one loop body covers all three kinds.
    struct Row {
        const char* kind;
        void (TriggerableAttribute::*callback)(Collider&);
        WiredEventCollider TriggerableAttribute::*event;
    };
    const Row rows[] = {
        {"enter", &TriggerableAttribute::OnTriggerEnter, &TriggerableAttribute::onTriggerEnter},
        {"stay", &TriggerableAttribute::OnTriggerStay, &TriggerableAttribute::onTriggerStay},
        {"exit", &TriggerableAttribute::OnTriggerExit, &TriggerableAttribute::onTriggerExit},
    };
    // Sits apart from the zones. No physics step is run, so a callback happens only where the loop
    // calls it directly.
    Collider* ball = StaticBox("Ball", {5, 0, 0}, Vector3(1))->GetComponent<Collider>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // A new zone per row keeps the listeners of one kind from piling up on the attribute of
        // the next.
        auto* t = StaticBox("Zone", {0, 0, 0}, Vector3(2))->AddComponent<TriggerableAttribute>();
        WiredEventCollider& event = t->*row.event;
        // The first listener clears the property the attribute has just stored.
        std::string error;
        // Wired with a constant empty reference, so raising the event calls SetCollider on the
        // same attribute that raises it, before the listener added below runs.
        ASSERT_TRUE(event.AddWiredListener(t, "SetCollider", ListenerArgument::Constant,
                                           std::any(Ref<Collider>()), &error))
            << error;
        std::vector<Collider*> heard;
        event.AddListener([&](const Ref<Collider>& other) { heard.push_back(other.TryGet()); });
        (t->*row.callback)(*ball);
        // If the event handed out a reference to the stored property, this list would hold null,
        // because the property has been emptied by then.
        EXPECT_THAT(heard, ElementsAre(ball));
        // Shows that the first listener really did run and that the attribute doesn't store the
        // collider again afterwards.
        EXPECT_FALSE(t->GetCollider().IsSet());
    }
}

// Setters are looked up by name and called with a converted argument. Constant passes on the value
// fixed when wiring, while Event passes on whatever the event is raised with, which is why the
// collision listener is given an empty value.
TEST_F(CommonAttributesTest, SettersAreWiredOperations) {
    Entity* e = Make();
    auto* alive = e->AddComponent<AliveAttribute>();
    auto* collidable = e->AddComponent<CollidableAttribute>();
    auto* color = e->AddComponent<ColorAttribute>();
    WiredEvent<> kill;
    std::string error;
    // The error text is printed on failure, since a wrong name and a wrong argument type would
    // otherwise look the same.
    ASSERT_TRUE(kill.AddWiredListener(alive, "SetAlive", ListenerArgument::Constant,
                                      std::any(false), &error))
        << error;
    ASSERT_TRUE(kill.AddWiredListener(color, "SetColor", ListenerArgument::Constant,
                                      std::any(Color::red), &error))
        << error;
    WiredEventCollision contact;
    ASSERT_TRUE(
        contact.AddWiredListener(collidable, "SetCollision", ListenerArgument::Event, {}, &error))
        << error;
    // One call runs both listeners, on two different components and with two argument types.
    kill.Invoke();
    Collision record;
    // Sets a recognisable entity, so the final check can tell that this very record arrived.
    record.entity = e;
    contact.Invoke(record);
    EXPECT_FALSE(alive->Alive());
    EXPECT_EQ(color->GetColor(), Color::red);
    ASSERT_TRUE(collidable->GetCollision());
    EXPECT_EQ(collidable->GetCollision()->entity.TryGet(), e);
}

// Guards the names that scene files depend on. Renaming a field or setter, or forgetting to
// register one, fails here and not first in a scene that no longer loads properly.
TEST(CommonAttributeRegistrationTest, EveryAttributeIsRegisteredWithItsFieldsSettersAndCompanions) {
    struct Row {
        const char* type;
        // Compared as a whole list, so order, missing names and extra names all matter. The engine
        // parts an attribute caches and its last contact appear in no row, so registering one as a
        // field would fail too.
        std::vector<std::string> fields;
        // Every property setter can be wired from scene data.
        std::vector<const char*> setters;
        // Must match exactly what adding the attribute brings along or requires; an empty list
        // means that it stands on its own.
        std::vector<std::type_index> companions;
    };
    const std::type_index body = typeid(Rigidbody), collider = typeid(Collider),
                          box = typeid(BoxCollider);
    const Row rows[] = {
        {"Brovik.Core.Attributes.Common.DestroyableAttribute", {}, {}, {}},
        {"Brovik.Core.Attributes.Common.EnemyAttribute", {}, {}, {}},
        {"Brovik.Core.Attributes.Common.ObstacleAttribute", {}, {}, {collider}},
        {"Brovik.Core.Attributes.Common.AliveAttribute", {"alive", "onChange"}, {"SetAlive"}, {}},
        {"Brovik.Core.Attributes.Common.CollectibleAttribute",
         {"collected", "onCollected"},
         {"SetCollected"},
         {}},
        {"Brovik.Core.Attributes.Common.ColorAttribute", {"color", "onChange"}, {"SetColor"}, {}},
        {"Brovik.Core.Attributes.Common.PlayerAttribute", {"active"}, {"SetActive"}, {}},
        {"Brovik.Core.Attributes.Common.TransformableAttribute",
         {"active", "onActive", "onInactive"},
         {"SetActive"},
         {}},
        {"Brovik.Core.Attributes.Common.RigidbodyAttribute",
         {"active"},
         {"SetActive", "SetRigidbody"},
         {body}},
        {"Brovik.Core.Attributes.Common.CollidableAttribute",
         {"active", "onCollisionEnter", "onCollisionStay", "onCollisionExit"},
         {"SetActive", "SetCollision", "SetRigidbody"},
         {body}},
        {"Brovik.Core.Attributes.Common.TriggerableAttribute",
         {"active", "onTriggerEnter", "onTriggerStay", "onTriggerExit"},
         {"SetActive", "SetCollider"},
         {collider}},
        {"Brovik.Core.Attributes.Common.ExplosiveAttribute",
         {"force", "radius", "objectsLimit", "upwardsModifier"},
         {"SetTransform"},
         {}},
        {"Brovik.Core.Attributes.Common.SpawnAreaAttribute",
         {"prefabToSpawn", "spawnInterval", "active"},
         {"SetBoxCollider", "SetTransform"},
         {box}},
        {"Brovik.Core.Attributes.Common.SpawnPointAttribute",
         {"prefabToSpawn", "spawnInterval", "active"},
         {"SetTransform"},
         {}},
    };
    // Looked up once, because it is the same base for every row.
    const TypeInfo* base = TypeRegistry::Instance().Find<BaseAttribute>();
    for (const Row& row : rows) {
        const TypeInfo* type = TypeRegistry::Instance().Find(row.type);
        // Fatal, because the checks below dereference the pointer; a misspelt or unregistered type
        // ends the test at its row.
        ASSERT_NE(type, nullptr) << row.type;
        EXPECT_TRUE(type->IsA(base)) << row.type;
        EXPECT_FALSE(type->IsAbstract()) << row.type;
        std::vector<std::string> fields;
        for (const FieldInfo* f : type->AllFields())
            fields.push_back(f->name);
        EXPECT_EQ(fields, row.fields) << row.type;
        // Each listed setter must exist, but further operations on the type don't fail the test,
        // unlike further fields.
        for (const char* setter : row.setters)
            EXPECT_NE(type->FindOperation(setter), nullptr) << row.type << " " << setter;
        EXPECT_EQ(type->Requires(), row.companions) << row.type;
    }
}

}  // namespace
}  // namespace ck::framework::test
