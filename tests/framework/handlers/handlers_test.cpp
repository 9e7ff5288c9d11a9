/*
 * Attaches handler components to entities and records what their events pass on when lifecycle,
 * physics, pointer and animation callbacks arrive. Listeners write into the fixture's seen list or
 * into local counters, which are then compared with the expected order or number. Most contact
 * tests step the real physics, while the shared triggerOnce test calls the handlers' callbacks
 * directly so that it can choose the contacts. Pointer tests feed samples straight into the event
 * system. The last test checks the registered names and fields.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/handlers/animator_ik_handler.hpp"
#include "framework/handlers/contact_handlers.hpp"
#include "framework/handlers/lifecycle_handlers.hpp"
#include "framework/handlers/pointer_handlers.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::framework::test {
namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// Notes a start of its own, to place handler events among the scene's first-frame calls.
class StartNote : public Component {
  public:
    // Must be set before the first frame, because Start writes through it without a check.
    Lines* out = nullptr;
    void Start() override { out->push_back("other Start"); }
};

class HandlersTest : public ck::test::PhysicsTest {
  protected:
    // Listeners reach this list through the captured fixture pointer, so it must outlive the
    // components that can still raise events.
    Lines seen;

    // Contacts still open when the engine goes report their exits: end them while the
    // listeners' state is alive.
    void TearDown() override {
        for (Entity* e : scene().RootEntities())
            DestroyImmediate(e);
    }

    template <class H>
    H* Handler(Entity* e, const std::string& label) {
        auto* h = e->AddComponent<H>();
        // The label is copied into the closure, since the listener goes on being called after this
        // helper has returned.
        h->onHandle.AddListener([this, label] { seen.push_back(label); });
        return h;
    }
};

TEST_F(HandlersTest, LifeCycleHandlersFireOnTheirCallbacks) {
    Make("Other")->AddComponent<StartNote>()->out = &seen;  // its first frame is pending
    Entity* e = Make("Handlers");
    e->SetActive(false);  // authored first, woken together, as a scene load does
    Handler<AwakeHandler>(e, "awake");
    Handler<EnableHandler>(e, "enable");
    Handler<StartHandler>(e, "start");
    Handler<DisableHandler>(e, "disable");
    e->SetActive(true);
    EXPECT_THAT(seen, ElementsAre("awake", "enable"));  // before any first-frame call

    Frames(2);
    // Two frames but only one "start". The other component was created first and its Start comes
    // first.
    EXPECT_THAT(seen, ElementsAre("awake", "enable", "other Start", "start"));

    seen.clear();
    e->SetActive(false);
    e->SetActive(true);
    Frames(1);
    EXPECT_THAT(seen, ElementsAre("disable", "enable"));  // awake and start only once

    seen.clear();
    // The handler is never disabled by hand here: destroying an enabled entity raises the disable
    // event on its own.
    Destroy(e);
    Frames(1);
    EXPECT_THAT(seen, ElementsAre("disable"));
}

TEST_F(HandlersTest, QuitHandlerFiresWhenTheApplicationQuits) {
    Handler<QuitHandler>(Make(), "quit");
    Frames(1);
    EXPECT_TRUE(seen.empty());
    engine.Quit();
    // Read straight after Quit, with no further frame, so the event must be raised during that
    // call.
    EXPECT_THAT(seen, ElementsAre("quit"));
}

// --- Contacts. ---

TEST_F(HandlersTest, CollisionHandlersReportEnterStayAndExitWithTheRecord) {
    Ground();
    Entity* box = BodyBox("Box", {0, 0.5f, 0});
    // A factory for listeners: the outer lambda takes the prefix and returns the one that is
    // registered. Keeping the prefix as a bare pointer works because only string literals are
    // passed.
    auto note = [this](const char* kind) {
        return [this, kind](const Collision& c) {
            seen.push_back(std::string(kind) + ":" + c.entity->GetName());
        };
    };
    box->AddComponent<CollisionEnterHandler>()->onHandle.AddListener(note("enter"));
    box->AddComponent<CollisionStayHandler>()->onHandle.AddListener(note("stay"));
    box->AddComponent<CollisionExitHandler>()->onHandle.AddListener(note("exit"));
    // The first step reports the enter and the next two a stay each; enter and stay do not both
    // fire for one step.
    Steps(3);
    // Moves the box clear of the ground. The exit is reported once, although two steps follow.
    box->GetTransform().SetPosition({0, 5, 0});
    Steps(2);
    EXPECT_THAT(seen, ElementsAre("enter:Ground", "stay:Ground", "stay:Ground", "exit:Ground"));
}

TEST_F(HandlersTest, CollisionStayFiresOnEveryPhysicsStepNotOncePerFrame) {
    Ground();
    Entity* box = BodyBox("Box", {0, 0.5f, 0});
    int stays = 0;
    box->AddComponent<CollisionStayHandler>()->onHandle.AddListener(
        [&](const Collision&) { ++stays; });
    // Uses up the enter step, so that each step from here on should add exactly one stay.
    Steps(2);  // enter, then the first stay
    ASSERT_EQ(stays, 1);
    // One frame long enough for five physics steps: 1 + 5 gives the 6 below, where a
    // once-per-frame event would give 2.
    Frames(1, 5 * kStep);
    EXPECT_EQ(stays, 6);
}

TEST_F(HandlersTest, TriggerEnterPassesTheOtherCollider) {
    Entity* zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Entity* ball = BodySphere("Ball", {-3, 0, 0}, 0.25f);
    // Keeps the ball level with the zone instead of falling past it.
    ball->GetComponent<Rigidbody>()->useGravity = false;
    std::vector<Collider*> zoneSaw, ballSaw;
    zone->AddComponent<TriggerEnterHandler>()->onHandle.AddListener(
        [&](const Ref<Collider>& c) { zoneSaw.push_back(c.Get()); });
    ball->AddComponent<TriggerEnterHandler>()->onHandle.AddListener(
        [&](const Ref<Collider>& c) { ballSaw.push_back(c.Get()); });
    // A step with the ball at rest outside the zone, before it is sent towards it.
    Steps(1);
    ball->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    Steps(40);
    // Each side is handed the other's collider, never its own, and hears of it once although many
    // steps pass.
    EXPECT_THAT(zoneSaw, ElementsAre(ball->GetComponent<Collider>()));
    EXPECT_THAT(ballSaw, ElementsAre(zone->GetComponent<Collider>()));
}

// Delivers a contact to any of the four filtered handlers the way the physics does.
struct ContactKind {
    const char* name;
    std::function<Component*(Entity*, int*)> add;  // counts announcements into the int
    // Calls the handler's callback directly, so a test decides the order and number of contacts
    // without simulating any.
    std::function<void(Component*, Entity* other)> deliver;
    std::function<void(Component*, bool)> setTriggerOnce;
};

template <class H>
ContactKind CollisionKind(const char* name, void (ContactListener::*callback)(const Collision&)) {
    // The callback is a pointer to a member of the listener interface. Applied to the concrete
    // handler it is a virtual call, so one template serves enter, stay and exit.
    return {name,
            [](Entity* e, int* count) -> Component* {
                auto* h = e->AddComponent<H>();
                // Keeps only the address of the counter, which must stay alive for as long as
                // contacts are delivered to this handler.
                h->onHandle.AddListener([count](const Collision&) { ++*count; });
                return h;
            },
            [callback](Component* c, Entity* other) {
                Collision record;
                record.entity = other;
                record.collider = other->GetComponent<Collider>();
                (static_cast<H*>(c)->*callback)(record);
            },
            [](Component* c, bool on) { static_cast<H*>(c)->triggerOnce = on; }};
}

// The trigger entry is written out by hand because its callback takes a collider and its event a
// Ref, so it does not fit the template for Collision records.
std::vector<ContactKind> FilteredKinds() {
    return {
        CollisionKind<CollisionEnterHandler>("enter", &ContactListener::OnCollisionEnter),
        CollisionKind<CollisionStayHandler>("stay", &ContactListener::OnCollisionStay),
        CollisionKind<CollisionExitHandler>("exit", &ContactListener::OnCollisionExit),
        {"trigger enter",
         [](Entity* e, int* count) -> Component* {
             auto* h = e->AddComponent<TriggerEnterHandler>();
             h->onHandle.AddListener([count](const Ref<Collider>&) { ++*count; });
             return h;
         },
         [](Component* c, Entity* other) {
             static_cast<TriggerEnterHandler*>(c)->OnTriggerEnter(*other->GetComponent<Collider>());
         },
         [](Component* c, bool on) { static_cast<TriggerEnterHandler*>(c)->triggerOnce = on; }},
    };
}

TEST_F(HandlersTest, TriggerOnceReportsOnlyTheFirstContactOfTheComponentsLife) {
    for (const ContactKind& kind : FilteredKinds()) {
        SCOPED_TRACE(kind.name);
        // The two boxes stand far apart and only serve as the "other" side of delivered contacts.
        Entity* a = StaticBox("A", {10, 0, 0}, Vector3(1));
        Entity* b = StaticBox("B", {-10, 0, 0}, Vector3(1));

        int once = 0;
        Component* onceHandler = kind.add(Make("once"), &once);
        kind.setTriggerOnce(onceHandler, true);
        kind.deliver(onceHandler, a);
        kind.deliver(onceHandler, b);  // a different collider: still silent
        kind.deliver(onceHandler, a);
        // Three deliveries from two colliders count as 1: the limit belongs to the handler and is
        // not kept per collider.
        EXPECT_EQ(once, 1);

        int every = 0;
        Component* everyHandler = kind.add(Make("every"), &every);
        kind.deliver(everyHandler, a);
        kind.deliver(everyHandler, b);
        EXPECT_EQ(every, 2);
        // The handler has to remember contacts even while the flag is off, or the next delivery
        // would count as its first and give 3.
        kind.setTriggerOnce(everyHandler, true);  // contacts were seen: silent at once
        kind.deliver(everyHandler, a);
        EXPECT_EQ(every, 2);
        // The flag silences without disabling: once it is cleared, the next contact is reported
        // again.
        kind.setTriggerOnce(everyHandler, false);
        kind.deliver(everyHandler, b);
        EXPECT_EQ(every, 3);
    }
}

TEST_F(HandlersTest, TriggerOnceHoldsForRealContactsToo) {
    Ground();
    Entity* box = BodyBox("Box", {0, 0.5f, 0});
    auto* stay = box->AddComponent<CollisionStayHandler>();
    stay->triggerOnce = true;
    int stays = 0;
    stay->onHandle.AddListener([&](const Collision&) { ++stays; });
    // One enter and five stays would follow without the flag, so a count of 1 shows that four were
    // held back.
    Steps(6);
    EXPECT_EQ(stays, 1);
}

// --- Pointers. ---

class HandlersPointerTest : public ck::test::EngineTest {
  protected:
    Lines seen;
    Entity* element = nullptr;

    // Anchors and pivot are all at the origin, so position and size read directly as a rectangle:
    // x from 100 to 300 and y from 100 to 200. The sample points below are chosen against it.
    void SetUp() override {
        Entity* canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
        element = Make("Button", &canvas->GetTransform());
        element->AddComponent<Image>();
        auto* rt = element->GetComponent<RectTransform>();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({100, 100});
        rt->SetSizeDelta({200, 100});
    }
    std::function<void(const PointerEventData&)> Note(const std::string& label) {
        return [this, label](const PointerEventData& d) {
            // Coordinates are cut to whole numbers, because std::to_string of a float would write
            // 150.000000.
            seen.push_back(label + " " + std::to_string(static_cast<int>(d.position.x)) + "," +
                           std::to_string(static_cast<int>(d.position.y)));
        };
    }
    void Pointer(Vector2 position, bool pressed) {
        // Hands over a single sample of the left button, so a press, move or release is just the
        // difference from the sample before it.
        EventSystem::Get().Process({PointerSample{EventSystem::kMouseLeft, position, pressed}});
    }
};

TEST_F(HandlersPointerTest, PressReleaseAndClickOnTheElement) {
    auto* pointer = element->AddComponent<PointerHandler>();
    pointer->onPointerDown.AddListener(Note("down"));
    pointer->onPointerUp.AddListener(Note("up"));
    element->AddComponent<ClickHandler>()->onClick.AddListener(Note("click"));

    Pointer({150, 150}, true);
    Pointer({150, 150}, false);
    // The click comes last, after the release, and carries the release position.
    EXPECT_THAT(seen, ElementsAre("down 150,150", "up 150,150", "click 150,150"));

    seen.clear();
    // x = 20 lies left of the element's edge at 100, so neither press, release nor click may reach
    // the handlers.
    Pointer({20, 20}, true);  // beside the element
    Pointer({20, 20}, false);
    EXPECT_TRUE(seen.empty());
}

TEST_F(HandlersPointerTest, DragBeginsMovesAndEnds) {
    auto* drag = element->AddComponent<DragHandler>();
    drag->onBeginDrag.AddListener(Note("begin"));
    drag->onDrag.AddListener(Note("drag"));
    drag->onEndDrag.AddListener(Note("end"));
    // A press alone announces nothing; the drag begins with the first movement.
    Pointer({150, 150}, true);
    // One sample yields two events: begin and then drag, both with the new position 180,150 and
    // not the press point.
    Pointer({180, 150}, true);
    Pointer({200, 160}, true);
    // Releases without moving, so it adds only the end and no further drag.
    Pointer({200, 160}, false);
    EXPECT_THAT(seen, ElementsAre("begin 180,150", "drag 180,150", "drag 200,160", "end 200,160"));
}

// --- Animator IK. ---

TEST_F(HandlersTest, AnimatorIKHandlerPassesTheLayerItWasCalledFor) {
    Entity* e = Make("Rig");
    e->SetActive(false);  // the controller's layers are authored before it wakes
    auto* handler = e->AddComponent<AnimatorIKHandler>();
    // Only the handler was added, so finding an animator shows that attaching the handler also
    // attached one.
    auto* animator = e->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr) << "the handler brings its animator";
    animator->layers = {
        {"Base", 1.0f, false, {}, ""}, {"Arms", 1.0f, true, {}, ""}, {"Legs", 1.0f, true, {}, ""}};
    e->SetActive(true);
    std::vector<int> layers;
    // The first layer has its third setting false and gets no call. Layers 1 and 2 have it true,
    // so two frames give 1, 2, 1, 2.
    handler->onHandle.AddListener([&](int layer) { layers.push_back(layer); });
    Frames(2);
    EXPECT_THAT(layers, ElementsAre(1, 2, 1, 2));
}

TEST(HandlerRegistrationTest, HandlersAreNamedWithTheirEvents) {
    struct Row {
        const char* type;
        // Holds registered fields in general, which is why triggerOnce stands beside the events of
        // the filtered handlers.
        std::vector<const char*> events;
    };
    const Row rows[] = {
        {"Brovik.Core.Handlers.AwakeHandler", {"onHandle"}},
        {"Brovik.Core.Handlers.StartHandler", {"onHandle"}},
        {"Brovik.Core.Handlers.EnableHandler", {"onHandle"}},
        {"Brovik.Core.Handlers.DisableHandler", {"onHandle"}},
        {"Brovik.Core.Handlers.QuitHandler", {"onHandle"}},
        {"Brovik.Core.Handlers.CollisionEnterHandler", {"triggerOnce", "onHandle"}},
        {"Brovik.Core.Handlers.CollisionStayHandler", {"triggerOnce", "onHandle"}},
        {"Brovik.Core.Handlers.CollisionExitHandler", {"triggerOnce", "onHandle"}},
        {"Brovik.Core.Handlers.TriggerEnterHandler", {"triggerOnce", "onHandle"}},
        {"Brovik.Core.Handlers.ClickHandler", {"onClick"}},
        {"Brovik.Core.Handlers.PointerHandler", {"onPointerDown", "onPointerUp"}},
        {"Brovik.Core.Handlers.DragHandler", {"onBeginDrag", "onDrag", "onEndDrag"}},
        {"Brovik.Core.Handlers.AnimatorIKHandler", {"onHandle"}},
    };
    for (const Row& row : rows) {
        const TypeInfo* type = TypeRegistry::Instance().Find(row.type);
        ASSERT_NE(type, nullptr) << row.type;
        std::vector<std::string> fields;
        for (const FieldInfo* f : type->AllFields())
            fields.push_back(f->name);
        // The names are copied into strings so that text is compared and not addresses. Order
        // counts too: triggerOnce has to come before onHandle.
        EXPECT_EQ(fields, std::vector<std::string>(row.events.begin(), row.events.end()))
            << row.type;
        // The handlers must be concrete, unlike their base, which is registered as abstract.
        EXPECT_FALSE(type->IsAbstract()) << row.type;
    }
}

}  // namespace
}  // namespace ck::framework::test
