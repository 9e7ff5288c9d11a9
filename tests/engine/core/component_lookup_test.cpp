// Component lookup by remembered type answers, and the tick loops that run stretches of one
// type through the type's own loop: both must give exactly what a cast and a plain virtual
// loop over the creation-ordered list give.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/type_registry.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// An interface a component may implement next to Component (a cross cast).
class Pingable {
  public:
    virtual ~Pingable() = default;
    virtual int Ping() const = 0;
};

class Base : public Component {};
class Derived : public Base, public Pingable {
  public:
    int Ping() const override { return 7; }
};
class Unrelated : public Component {};
// Never registered: lookups must still see it as a Base.
class UnregisteredDerived : public Base {};
class AlsoPingable : public Component, public Pingable {
  public:
    int Ping() const override { return 9; }
};

CK_REGISTER_TYPE(Base, "Tests.Lookup.Base") {
    type.Base<Component>();
}
CK_REGISTER_TYPE(Derived, "Tests.Lookup.Derived") {
    type.Base<Base>();
}
CK_REGISTER_TYPE(Unrelated, "Tests.Lookup.Unrelated") {
    type.Base<Component>();
}
CK_REGISTER_TYPE(AlsoPingable, "Tests.Lookup.AlsoPingable") {
    type.Base<Component>();
}

class ComponentLookupTest : public EngineTest {};

// What the entity holds, in order, and what each lookup must find (index into that list,
// -1 for none). Asked twice, so that the remembered answer is checked as well as the first.
TEST_F(ComponentLookupTest, GetComponentFindsTheFirstOfTheTypeLikeACast) {
    enum Kind { kBase, kDerived, kUnrelated, kUnregistered, kAlsoPingable };
    struct Case {
        const char* name;
        std::vector<Kind> held;
        int base, derived, unrelated, pingable;
    };
    const Case cases[] = {
        {"empty", {}, -1, -1, -1, -1},
        {"one base", {kBase}, 0, -1, -1, -1},
        {"derived counts as base", {kDerived}, 0, 0, -1, 0},
        {"first of several", {kUnrelated, kDerived, kBase}, 1, 1, 0, 1},
        {"base before derived", {kBase, kDerived}, 0, 1, -1, 1},
        {"unregistered subclass", {kUnrelated, kUnregistered}, 1, -1, 0, -1},
        {"interface on another type", {kAlsoPingable, kDerived}, 1, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* e = Make(c.name);
        std::vector<Component*> made;
        for (Kind k : c.held) {
            switch (k) {
                case kBase:
                    made.push_back(e->AddComponent<Base>());
                    break;
                case kDerived:
                    made.push_back(e->AddComponent<Derived>());
                    break;
                case kUnrelated:
                    made.push_back(e->AddComponent<Unrelated>());
                    break;
                case kUnregistered:
                    made.push_back(e->AddComponent<UnregisteredDerived>());
                    break;
                case kAlsoPingable:
                    made.push_back(e->AddComponent<AlsoPingable>());
                    break;
            }
        }
        auto at = [&](int i) -> Component* { return i < 0 ? nullptr : made[i]; };
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(e->GetComponent<Base>(), at(c.base));
            EXPECT_EQ(e->GetComponent<Derived>(), at(c.derived));
            EXPECT_EQ(e->GetComponent<Unrelated>(), at(c.unrelated));
            Pingable* p = e->GetComponent<Pingable>();
            EXPECT_EQ(p, c.pingable < 0 ? nullptr : dynamic_cast<Pingable*>(made[c.pingable]));
            if (p) {
                EXPECT_EQ(p->Ping(), dynamic_cast<Pingable*>(made[c.pingable])->Ping());
            }
            EXPECT_EQ(e->GetComponent<Transform>(), &e->GetTransform());
            EXPECT_EQ(e->GetComponents<Base>().size(),
                      static_cast<std::size_t>(std::count_if(made.begin(), made.end(), [](auto* m) {
                          return dynamic_cast<Base*>(m) != nullptr;
                      })));
        }
    }
}

TEST_F(ComponentLookupTest, LookupsFollowRemovalDestructionAndReparenting) {
    struct Case {
        const char* name;
        // Changes the hierarchy; returns what GetComponentInParent<Base> must find from the
        // child afterwards.
        Component* (*change)(Engine&, Entity& parent, Entity& child, Base* parentBase);
    };
    const Case cases[] = {
        {"component destroyed at once",
         [](Engine& engine, Entity&, Entity&, Base* b) -> Component* {
             engine.DestroyImmediate(b);
             return nullptr;
         }},
        {"component destroyed at the end of the frame",
         [](Engine& engine, Entity&, Entity&, Base* b) -> Component* {
             engine.Destroy(b);
             engine.RunFrames(1);
             return nullptr;
         }},
        {"child moved to the root",
         [](Engine&, Entity&, Entity& child, Base*) -> Component* {
             child.GetTransform().SetParent(nullptr);
             return nullptr;
         }},
        {"child moved under another owner",
         [](Engine& engine, Entity&, Entity& child, Base*) -> Component* {
             Entity* other = engine.ActiveScene().CreateEntity("Other");
             Base* b = other->AddComponent<Derived>();
             child.GetTransform().SetParent(&other->GetTransform());
             return b;
         }},
        {"a nearer owner added in between",
         [](Engine& engine, Entity& parent, Entity& child, Base*) -> Component* {
             Entity* mid = engine.ActiveScene().CreateEntity("Mid", &parent.GetTransform());
             child.GetTransform().SetParent(&mid->GetTransform());
             return mid->AddComponent<Base>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* parent = Make("Parent");
        Entity* child = Make("Child", &parent->GetTransform());
        child->AddComponent<Unrelated>();
        auto* base = parent->AddComponent<Base>();
        ASSERT_EQ(child->GetComponentInParent<Base>(), base);
        Component* expected = c.change(engine, *parent, *child, base);
        EXPECT_EQ(child->GetComponentInParent<Base>(), expected);
        EXPECT_EQ(child->GetComponent<Base>(), nullptr);
    }
}

// --- Tick order across types ---

std::vector<std::string>* journal = nullptr;

class Ticking : public Component {
  public:
    std::string label;
    void Update() override { Note(".Update"); }
    void LateUpdate() override { Note(".LateUpdate"); }

  protected:
    void Note(const char* what) {
        if (journal)
            journal->push_back(label + what);
    }
};
// Inherits its ticks: its own stretch must still reach Ticking's.
class InheritsTicks : public Ticking {};
class OwnTicks : public Component {
  public:
    std::string label;
    void Update() override {
        if (journal)
            journal->push_back(label + ".Update");
    }
};
// Destroys or makes neighbours while the Update loop runs.
class Meddler : public Ticking {
  public:
    Component* victim = nullptr;
    Entity* nursery = nullptr;
    void Update() override {
        Note(".Update");
        if (victim)
            Engine::Current().DestroyImmediate(std::exchange(victim, nullptr));
        if (nursery)
            std::exchange(nursery, nullptr)->AddComponent<OwnTicks>()->label = "newborn";
    }
};

// Runs `act` from inside the Update loop, once, on what comes after it in the list.
class Switcher : public Ticking {
  public:
    std::function<void()> act;
    void Update() override {
        Note(".Update");
        if (act)
            std::exchange(act, nullptr)();
    }
};

class TickOrderTest : public EngineTest {
  protected:
    std::vector<std::string> seen;
    void SetUp() override { journal = &seen; }
    void TearDown() override { journal = nullptr; }
    template <class T>
    T* Add(const char* label) {
        auto* c = Make(label)->AddComponent<T>();
        c->label = label;
        return c;
    }
    std::vector<std::string> Updates() {
        std::vector<std::string> out;
        for (const auto& s : std::exchange(seen, {})) {
            if (s.ends_with(".Update"))
                out.push_back(s);
        }
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST_F(TickOrderTest, MixedTypesTickInCreationOrder) {
    Add<Ticking>("t1");
    Add<OwnTicks>("o1");
    Add<Ticking>("t2");
    Add<Ticking>("t3");
    Add<InheritsTicks>("i1");
    Add<OwnTicks>("o2");
    auto* disabled = Add<Ticking>("t4");
    disabled->SetEnabled(false);
    Add<InheritsTicks>("i2");
    Frames(1, 0.0f);
    EXPECT_EQ(Updates(), (Lines{"t1.Update", "o1.Update", "t2.Update", "t3.Update", "i1.Update",
                                "o2.Update", "i2.Update"}));
    disabled->SetEnabled(true);
    Frames(1, 0.0f);
    EXPECT_EQ(Updates(), (Lines{"t1.Update", "o1.Update", "t2.Update", "t3.Update", "i1.Update",
                                "o2.Update", "t4.Update", "i2.Update"}));
}

TEST_F(TickOrderTest, ComponentsDestroyedOrMadeDuringTheLoop) {
    auto* meddler = Add<Meddler>("m");
    auto* doomed = Add<Ticking>("doomed");
    Add<Ticking>("after");
    Entity* nursery = Make("Nursery");
    Frames(1, 0.0f);  // Start calls, first ticks
    Updates();
    meddler->victim = doomed;
    meddler->nursery = nursery;
    Frames(1, 0.0f);
    // The destroyed one is skipped; the new one waits for its Start next frame.
    EXPECT_EQ(Updates(), (Lines{"m.Update", "after.Update"}));
    Frames(1, 0.0f);
    EXPECT_EQ(Updates(), (Lines{"m.Update", "after.Update", "newborn.Update"}));
}

// Switching a later component off or on while the loop runs takes effect in the same loop,
// whichever way it is switched, and the next frames follow the new state.
TEST_F(TickOrderTest, ComponentsSwitchedDuringTheLoop) {
    struct Case {
        const char* name;
        void (*off)(Ticking& later);
        void (*on)(Ticking& later);
    };
    const Case cases[] = {
        {"enabled flag", [](Ticking& t) { t.SetEnabled(false); },
         [](Ticking& t) { t.SetEnabled(true); }},
        {"own entity", [](Ticking& t) { t.GetEntity().SetActive(false); },
         [](Ticking& t) { t.GetEntity().SetActive(true); }},
        {"parent entity",
         [](Ticking& t) { t.GetTransform().Parent()->GetEntity().SetActive(false); },
         [](Ticking& t) { t.GetTransform().Parent()->GetEntity().SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* parent = Make("Parent");
        auto* switcher = Add<Switcher>("s");
        auto* later = Make("Later", &parent->GetTransform())->AddComponent<Ticking>();
        later->label = "later";
        Add<Ticking>("last");
        Frames(1, 0.0f);  // Start calls, first ticks
        ASSERT_EQ(Updates(), (Lines{"s.Update", "later.Update", "last.Update"}));

        switcher->act = [&] { c.off(*later); };
        Frames(1, 0.0f);
        EXPECT_EQ(Updates(), (Lines{"s.Update", "last.Update"}));
        Frames(1, 0.0f);
        EXPECT_EQ(Updates(), (Lines{"s.Update", "last.Update"}));

        // Back on: it has started before, so it ticks in the very loop that switched it.
        switcher->act = [&] { c.on(*later); };
        Frames(1, 0.0f);
        EXPECT_EQ(Updates(), (Lines{"s.Update", "later.Update", "last.Update"}));
        Frames(1, 0.0f);
        EXPECT_EQ(Updates(), (Lines{"s.Update", "later.Update", "last.Update"}));

        for (Entity* e : scene().RootEntities())
            engine.DestroyImmediate(e);
        Frames(1, 0.0f);
        Updates();
    }
}

}  // namespace
}  // namespace ck::test
