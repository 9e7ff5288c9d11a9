/*
 * Runs small concrete subclasses of the framework bases inside the engine fixture and checks what
 * they announce and in which order. Work methods and many listeners append lines to one log,
 * reached through Calls(), and the tests compare it with an expected sequence. The log outlives a
 * single test, so both fixtures empty it in SetUp. DoAction, StartAction, StopAction and Invoke
 * take effect during the call, while Iterate runs only as Frames() advances the engine. Wiring
 * names its operation by string and resolves it through the type registry, so a type must be
 * registered before it can be a wiring target.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/bases/base_handler.hpp"
#include "framework/bases/base_service.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/bases/iterable_action.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::framework::test {
namespace {

using ::testing::ElementsAre;

// Hands out a reference to a single function-local static, so components, lambdas and tests append
// to, read and clear the same vector without passing it around.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Records its run; optionally throws instead.
class RecordingAction : public BaseAction<> {
  public:
    // Written to the log on each run, so two actions in one chain need different labels to be told
    // apart.
    std::string label = "a";
    bool fail = false;

  protected:
    void Action() override {
        // Logged before the throw, so a failing action still leaves its line: a missing label
        // means it was never reached, not that it failed.
        Calls().push_back(label);
        if (fail)
            throw InvalidOperationError("action " + label + " failed");
    }
};

class IntAction : public BaseAction<int> {
  protected:
    // Puts the argument into the line, so DoAction(7) shows up as "int 7" and a lost or changed
    // value would be visible.
    void Action(const int& data) override { Calls().push_back("int " + std::to_string(data)); }
};

// Runs for `steps` iterations, then reports the work finished.
class CountingIterable : public IterableUpdateAction {
  public:
    // Iterate returns true to be called again. With 3 steps the results are 1 < 3 true, 2 < 3
    // true, 3 < 3 false, so the third call is the last.
    int steps = 3;
    // Nothing in this class sets the count back, so a second start continues from the old value.
    int iterations = 0;
    bool fail = false;

  protected:
    bool Iterate() override {
        ++iterations;
        Calls().push_back("iterate " + std::to_string(iterations));
        // Thrown after the count and the log line, so attempts that fail are still counted.
        if (fail)
            throw InvalidOperationError("iterate failed");
        return iterations < steps;
    }
};

// Never reports itself finished, so its count equals the number of fixed ticks it was stepped on,
// however long the test runs.
class CountingFixedIterable : public IterableFixedUpdateAction {
  public:
    int iterations = 0;

  protected:
    bool Iterate() override {
        ++iterations;
        return true;
    }
};

// Prepares its state in its own StartAction, then starts as the base does.
class ResettingIterable : public IterableUpdateAction {
  public:
    int iterations = 0;
    int resets = 0;
    // Overrides the base operation, and the state is prepared before the base call because that
    // call raises onStart: a listener there must already see iterations at 0 and the new resets
    // count.
    void StartAction() override {
        iterations = 0;
        ++resets;
        IterableAction::StartAction();
    }

  protected:
    // Each run takes two calls after a reset: 1 < 2 asks for another, 2 < 2 ends it.
    bool Iterate() override { return ++iterations < 2; }
};

// Destroys its own entity at once from inside its work.
class SelfDestroyingAction : public BaseAction<> {
  protected:
    void Action() override {
        Calls().push_back("action");
        // The destroy is the last statement because this component is gone once it returns, and no
        // member may be touched after that.
        DestroyImmediate(&GetEntity());
    }
};

// Finishes on its first step; destroys its entity there first when `inIterate` is set.
class SelfDestroyingIterable : public IterableUpdateAction {
  public:
    bool inIterate = false;

  protected:
    // The flag is read before the destroy and the result is a literal, so the method reads no
    // member of an object that no longer exists.
    bool Iterate() override {
        if (inIterate)
            DestroyImmediate(&GetEntity());
        return false;
    }
};

// Keeps every argument it was run with.
template <class T>
class EchoAction : public BaseAction<T> {
  public:
    // Holds copies, so the values can be checked after the event's own argument has gone. For bool
    // this is the packed std::vector<bool>, whose elements are proxies.
    std::vector<T> received;

  protected:
    void Action(const T& data) override { received.push_back(data); }
};

// Counts calls rather than storing a flag, so a second, unwanted Init would show as 2.
class CountingSystem : public BaseSystem {
  public:
    int inits = 0;
    void Init() override { ++inits; }
};

// The two bases cannot be default constructed from outside, as asserted further down, so the tests
// attach empty subclasses instead.
class PlainAttribute : public BaseAttribute {};
class PlainHandler : public BaseHandler {};

// Calls DoAction on its target from an engine callback, as a handler would.
class Starter : public Component {
  public:
    // Has to be set before the first frame, because Start uses it without a check.
    Ref<RecordingAction> target;
    // An exception from the chain is not caught here, so it leaves Start and reaches the engine
    // code that called it.
    void Start() override { target->DoAction(); }
};

}  // namespace

// The registrations sit outside the anonymous namespace but in the same translation unit, so they
// can still name the types declared inside it. Linking the base here is what lets "DoAction" be
// found on this type by name.
CK_REGISTER_TYPE(RecordingAction, "Tests.Framework.RecordingAction") {
    type.Base<BaseAction<>>().Field("label", &RecordingAction::label);
}
CK_REGISTER_TYPE(IntAction, "Tests.Framework.IntAction") {
    type.Base<BaseAction<int>>();
}
// Neither the counters nor the flag are registered, so the only fields the registry reports for
// this type are the inherited ones.
CK_REGISTER_TYPE(CountingIterable, "Tests.Framework.CountingIterable") {
    type.Base<IterableUpdateAction>();
}
// The override of StartAction is not registered separately. The wiring finds the base operation,
// and the virtual call brings it to the override.
CK_REGISTER_TYPE(ResettingIterable, "Tests.Framework.ResettingIterable") {
    type.Base<IterableUpdateAction>();
}
// Only the bases register DoAction: wiring finds it through them.
CK_REGISTER_TYPE(EchoAction<Collision>, "Tests.Framework.EchoCollision") {
    type.Base<BaseAction<Collision>>();
}
CK_REGISTER_TYPE(EchoAction<Ref<Collider>>, "Tests.Framework.EchoCollider") {
    type.Base<BaseAction<Ref<Collider>>>();
}
CK_REGISTER_TYPE(EchoAction<Ref<Entity>>, "Tests.Framework.EchoEntity") {
    type.Base<BaseAction<Ref<Entity>>>();
}
CK_REGISTER_TYPE(EchoAction<int>, "Tests.Framework.EchoInt") {
    type.Base<BaseAction<int>>();
}
CK_REGISTER_TYPE(EchoAction<bool>, "Tests.Framework.EchoBool") {
    type.Base<BaseAction<bool>>();
}
CK_REGISTER_TYPE(EchoAction<Vector2>, "Tests.Framework.EchoVector2") {
    type.Base<BaseAction<Vector2>>();
}
CK_REGISTER_TYPE(CountingSystem, "Tests.Framework.CountingSystem") {
    type.Base<BaseSystem>();
}

namespace {

// The roles cannot be instantiated without their work.
static_assert(std::is_abstract_v<BaseAction<>>);
static_assert(std::is_abstract_v<BaseAction<Vector2>>);
static_assert(std::is_abstract_v<IterableAction>);
static_assert(std::is_abstract_v<IterableUpdateAction>);
static_assert(std::is_abstract_v<IterableFixedUpdateAction>);
static_assert(std::is_abstract_v<BaseSystem>);
// These two have no method that a subclass must supply, so the check is that they cannot be built
// directly, not that they are abstract.
static_assert(!std::is_default_constructible_v<BaseAttribute>);
static_assert(!std::is_default_constructible_v<BaseHandler>);
// The exception among the roles: a plain BaseService can be created and attached as it is.
static_assert(std::is_default_constructible_v<BaseService>);
// Each of these three leaves out the required override. They must stay abstract, so forgetting the
// work is a compile error at the point of creation and not an action that silently does nothing.
class ForgotAction : public BaseAction<> {};
class ForgotIterate : public IterableFixedUpdateAction {};
class ForgotInit : public BaseSystem {};
static_assert(std::is_abstract_v<ForgotAction>);
static_assert(std::is_abstract_v<ForgotIterate>);
static_assert(std::is_abstract_v<ForgotInit>);

class BasesTest : public ck::test::EngineTest {
  protected:
    void SetUp() override { Calls().clear(); }

    // Uses one string as both entity name and log label, so a log line points straight at the
    // entity that wrote it.
    RecordingAction* MakeAction(const std::string& label) {
        auto* a = Make(label)->AddComponent<RecordingAction>();
        a->label = label;
        return a;
    }
    // Attaches by operation name, as scene data does. The default argument mode suits operations
    // without a parameter, and the empty braces mean no constant. A failed ASSERT_TRUE only leaves
    // this helper, so the calling test carries on after it.
    static void Wire(EventBase& event, Object* target, const char* operation,
                     ListenerArgument argument = ListenerArgument::None) {
        std::string error;
        ASSERT_TRUE(event.AddWiredListener(target, operation, argument, {}, &error)) << error;
    }
};

TEST_F(BasesTest, ChainsThroughOnActionRunNestedAndInWiringOrder) {
    RecordingAction* a = MakeAction("a");
    RecordingAction* b = MakeAction("b");
    RecordingAction* c = MakeAction("c");
    RecordingAction* d = MakeAction("d");
    // The wiring forms a small tree: a calls b and then c, and b calls d. DoAction runs its own
    // work first and then raises onAction, which gives a depth-first order.
    Wire(a->onAction, b, "DoAction");
    Wire(a->onAction, c, "DoAction");
    Wire(b->onAction, d, "DoAction");
    // Added after the two wired listeners and expected after both of them in the log.
    a->onAction.AddListener([] { Calls().push_back("a code listener"); });
    d->onAction.AddListener([] { Calls().push_back("d done"); });

    a->DoAction();
    // b's whole chain (d and its listener) runs before a's next listener, c.
    EXPECT_THAT(Calls(), ElementsAre("a", "b", "d", "d done", "c", "a code listener"));

    // Emptied so that the second run is compared from the start and not appended to the first.
    Calls().clear();
    a->DoAction();  // onAction once per call, every call
    EXPECT_THAT(Calls(), ElementsAre("a", "b", "d", "d done", "c", "a code listener"));
}

TEST_F(BasesTest, AnErrorMidChainStopsTheChainAndTheEngineLogsIt) {
    RecordingAction* a = MakeAction("a");
    RecordingAction* b = MakeAction("b");
    RecordingAction* c = MakeAction("c");
    RecordingAction* after = MakeAction("after");
    b->fail = true;
    Wire(a->onAction, b, "DoAction");
    Wire(a->onAction, c, "DoAction");
    Wire(b->onAction, after, "DoAction");
    // The chain is started from a component's Start, so that the exception travels through an
    // engine callback instead of straight into the test body.
    auto* starter = Make("starter")->AddComponent<Starter>();
    starter->target = a;

    Frames(1);                                    // Start runs inside the engine's callback guard
    EXPECT_THAT(Calls(), ElementsAre("a", "b"));  // neither b's onAction nor c ran
    EXPECT_TRUE(log.Contains(LogLevel::Error, "InvalidOperationError: action b failed"));
    ASSERT_FALSE(log.Records().empty());
    // The record points at the component whose callback was running, which is the starter, and not
    // at b, where the exception was thrown.
    EXPECT_EQ(log.Records().back().context, starter);

    Calls().clear();
    // Start is a once-only callback, so further frames must not run the failing chain again.
    Frames(2);  // the game goes on
    EXPECT_TRUE(Calls().empty());
    // The call that follows is made from the test body, outside the engine's guard. With b still
    // wired, its exception would come out here and fail the test.
    a->onAction.RemoveAllWiredListeners();
    a->DoAction();
    EXPECT_THAT(Calls(), ElementsAre("a"));
}

TEST_F(BasesTest, OnActionFollowsTheActionEvenWhenTheActionDidNothing) {
    auto* action = Make()->AddComponent<IntAction>();
    // The listener takes no argument: onAction announces that the run is over and does not pass on
    // the int given to DoAction.
    action->onAction.AddListener([] { Calls().push_back("onAction"); });
    action->DoAction(7);
    EXPECT_THAT(Calls(), ElementsAre("int 7", "onAction"));
}

// --- Iterable actions. ---

TEST_F(BasesTest, AnIterableActionNeverStartedNeverIterates) {
    auto* action = Make()->AddComponent<CountingIterable>();
    Frames(20);
    EXPECT_EQ(action->iterations, 0);
    // An action that was never started counts as completed, so IsCompleted alone cannot tell
    // "finished" from "not begun".
    EXPECT_TRUE(action->IsCompleted());
    EXPECT_FALSE(action->IsActive());
}

TEST_F(BasesTest, FinishingStopsThenCompletesAndIdlesUntilTheNextStart) {
    auto* action = Make()->AddComponent<CountingIterable>();
    action->onStart.AddListener([] { Calls().push_back("onStart"); });
    action->onStop.AddListener([] { Calls().push_back("onStop"); });
    // The state is read inside the listener to show that the action is already inactive when
    // onComplete is raised, so a listener there sees it as idle.
    action->onComplete.AddListener([action] {
        Calls().push_back(std::string("onComplete, active ") +
                          (action->IsActive() ? "true" : "false"));
    });
    // A frame before the start must add no lines, which the expected list confirms by beginning
    // with onStart.
    Frames(1);
    action->StartAction();
    EXPECT_FALSE(action->IsCompleted());
    EXPECT_TRUE(action->IsActive());
    // Three frames do the work and three are spare. Any step or repeated announcement after the
    // finish would add extra lines.
    Frames(6);
    EXPECT_THAT(Calls(), ElementsAre("onStart", "iterate 1", "iterate 2", "iterate 3", "onStop",
                                     "onComplete, active false"));

    // Started again, it goes on from its own state (this one does not reset its count).
    Calls().clear();
    // The count stands at 3, so raising the limit to 5 leaves two steps: 4 < 5 continues and 5 < 5
    // ends. The other two of the four frames are idle.
    action->steps = 5;
    action->StartAction();
    Frames(4);
    EXPECT_THAT(Calls(), ElementsAre("onStart", "iterate 4", "iterate 5", "onStop",
                                     "onComplete, active false"));
}

// Removing its own entity at once is a valid thing for a chain to do (a destroy action on
// the same entity): the component is gone, so what would have followed is not announced.
TEST_F(BasesTest, WorkThatDestroysItsOwnEntityAtOnceEndsTheAnnouncementsThere) {
    auto* action = Make("Action")->AddComponent<SelfDestroyingAction>();
    // A Ref turns false once its entity is destroyed, so it can be tested afterwards, which the
    // raw pointer cannot.
    Ref<Entity> actionEntity(&action->GetEntity());
    action->onAction.AddListener([] { Calls().push_back("onAction"); });
    action->DoAction();
    EXPECT_FALSE(actionEntity);
    EXPECT_THAT(Calls(), ElementsAre("action"));

    struct Row {
        const char* destroyedIn;
        bool inIterate;
        std::vector<std::string> announced;
    };
    // In the first row the entity dies inside Iterate, so nothing is announced although Iterate
    // returned false. In the second it dies inside onStop, so that line is present but onComplete
    // never follows.
    const Row rows[] = {
        {"Iterate", true, {}},
        {"an onStop listener", false, {"onStop"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.destroyedIn);
        Calls().clear();
        Entity* e = Make("Iterable");
        Ref<Entity> ref(e);
        auto* iterable = e->AddComponent<SelfDestroyingIterable>();
        iterable->inIterate = row.inIterate;
        // The flag is copied into the closure, and the entity is held as a plain pointer because
        // it is alive whenever this listener runs.
        iterable->onStop.AddListener([e, inIterate = row.inIterate] {
            // Logged before the destroy, so the closure uses nothing it captured once the entity
            // is gone.
            Calls().push_back("onStop");
            if (!inIterate)
                DestroyImmediate(e);
        });
        iterable->onComplete.AddListener([] { Calls().push_back("onComplete"); });
        iterable->StartAction();
        // One frame is enough for the only step; the second would expose anything still trying to
        // run for the destroyed component.
        Frames(2);
        EXPECT_FALSE(ref);
        EXPECT_EQ(Calls(), row.announced);
    }
    // Ending early has to be quiet as well: stopping the announcements must not show up as a
    // logged error.
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

TEST_F(BasesTest, StartWhileRunningAnnouncesAgainAndKeepsRunning) {
    auto* action = Make()->AddComponent<CountingIterable>();
    // Far more steps than the frames that follow, so the action cannot finish on its own and blur
    // the result.
    action->steps = 100;
    int starts = 0;
    action->onStart.AddListener([&] { ++starts; });
    action->StartAction();
    Frames(2);
    action->StartAction();
    Frames(2);
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(action->IsActive());
    // Two frames before the second start and two after it give 4. A reset would give 2, and being
    // stepped twice per frame would give 6.
    EXPECT_EQ(action->iterations, 4);
}

TEST_F(BasesTest, StopPausesWithoutCompletingAndStartResumes) {
    auto* action = Make()->AddComponent<CountingIterable>();
    action->steps = 100;
    int stops = 0, completes = 0;
    action->onStop.AddListener([&] { ++stops; });
    action->onComplete.AddListener([&] { ++completes; });

    // A stop is announced even when nothing was running, so onStop listeners must cope with being
    // called without a matching onStart.
    action->StopAction();  // idle: announces, stays idle
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(action->IsActive());
    EXPECT_TRUE(action->IsCompleted());
    Frames(3);
    EXPECT_EQ(action->iterations, 0);

    action->StartAction();
    Frames(2);
    action->StopAction();
    // Frames while paused leave the count at 2, and the next start continues to 3 instead of
    // beginning again at 1.
    Frames(3);
    EXPECT_EQ(action->iterations, 2);
    action->StartAction();
    Frames(1);
    EXPECT_EQ(action->iterations, 3);
    // One stop came from the idle call and one from the pause.
    EXPECT_EQ(stops, 2);
    // Stopping by hand never raises onComplete; in these tests that event follows only an Iterate
    // that returned false.
    EXPECT_EQ(completes, 0);
}

TEST_F(BasesTest, AnIterateThatThrowsIsLoggedAndTheActionKeepsItsState) {
    auto* action = Make()->AddComponent<CountingIterable>();
    // The exception replaces the return value, so the action gets neither "continue" nor
    // "finished" and must keep the state it had.
    action->fail = true;
    int stops = 0;
    action->onStop.AddListener([&] { ++stops; });
    action->StartAction();
    Frames(2);
    EXPECT_EQ(action->iterations, 2);  // still running: tried again next tick
    EXPECT_TRUE(action->IsActive());
    // A failure is not treated as a stop. Each of the two frames makes one attempt and logs one
    // error.
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>(2, "InvalidOperationError: iterate failed"));
}

TEST_F(BasesTest, TheRunnersStepOnTheirOwnTicks) {
    auto* perFrame = Make()->AddComponent<CountingIterable>();
    // Large enough not to run out during the test; the fixed-tick action has no limit of its own.
    perFrame->steps = 1000;
    auto* perPhysics = Make()->AddComponent<CountingFixedIterable>();
    perFrame->StartAction();
    perPhysics->StartAction();
    Frames(3, 0.1f);  // 5 physics steps of 0.02 s per frame
    EXPECT_EQ(perFrame->iterations, 3);
    // Three frames of five physics steps give 15, while the per-frame action counts 3 over the
    // same time.
    EXPECT_EQ(perPhysics->iterations, 15);
}

TEST_F(BasesTest, StartAndStopAreWiredOperations) {
    auto* action = Make()->AddComponent<CountingIterable>();
    WiredEvent<> start, stop;
    Wire(start, action, "StartAction");
    Wire(stop, action, "StopAction");
    // No frame passes between invoking an event and checking the state, so the wired calls must
    // act at once and not wait for a tick.
    start.Invoke();
    EXPECT_TRUE(action->IsActive());
    stop.Invoke();
    EXPECT_FALSE(action->IsActive());
}

TEST_F(BasesTest, WiringReachesTheStartActionOfASubclassThatPreparesState) {
    auto* action = Make()->AddComponent<ResettingIterable>();
    action->onStart.AddListener([action] {
        Calls().push_back("onStart after reset " + std::to_string(action->resets) +
                          ", iterations " + std::to_string(action->iterations));
    });
    action->onComplete.AddListener([] { Calls().push_back("onComplete"); });
    WiredEvent<> start;
    Wire(start, action, "StartAction");
    // The second run is the one that matters. If wiring bypassed the override, the count would go
    // on from 2 to 3, and 3 < 2 would end that run at once with iterations at 3.
    for (int run = 1; run <= 2; ++run) {
        start.Invoke();
        Frames(3);
        EXPECT_EQ(action->iterations, 2) << "run " << run;  // from 0 each time
    }
    EXPECT_THAT(Calls(), ElementsAre("onStart after reset 1, iterations 0", "onComplete",
                                     "onStart after reset 2, iterations 0", "onComplete"));
}

// --- Systems. ---

TEST_F(BasesTest, ASystemInitialisesOnceWhenCreatedUnlessTurnedOff) {
    auto* on = Make("on")->AddComponent<CountingSystem>();
    EXPECT_TRUE(on->initOnAwake);
    // The entity is active when the component is added, so Init has already run by the time
    // AddComponent returns.
    EXPECT_EQ(on->inits, 1);

    Entity* dormant = Make("off");
    // Must come before AddComponent: on an active entity the component would awake inside that
    // call, before initOnAwake could be changed.
    dormant->SetActive(false);
    auto* off = dormant->AddComponent<CountingSystem>();
    off->initOnAwake = false;  // as authored data would set it
    dormant->SetActive(true);
    // Shows that the awake did take place, so the count of 0 comes from the flag and not from a
    // component still dormant.
    EXPECT_TRUE(off->HasAwoken());
    EXPECT_EQ(off->inits, 0);

    Frames(3);
    // Turning an entity off and on again is not a second awake, so neither system initialises
    // again.
    dormant->SetActive(false);
    dormant->SetActive(true);
    EXPECT_EQ(on->inits, 1);
    EXPECT_EQ(off->inits, 0);

    WiredEvent<> init;  // Init is wired like any operation
    Wire(init, off, "Init");
    // The flag only governs the automatic call; an explicit one runs Init whatever its value.
    init.Invoke();
    EXPECT_EQ(off->inits, 1);
}

// --- Icons and registration. ---

TEST_F(BasesTest, EveryRoleNamesItsEditorIcon) {
    Entity* e = Make();
    struct Row {
        // Held through the icon interface, so one table can mix components that share no role
        // base.
        const IHierarchyIcon* component;
        const char* icon;
    };
    const Row rows[] = {
        {e->AddComponent<PlainAttribute>(), "Attribute icon"},
        {e->AddComponent<RecordingAction>(), "Action icon"},
        {e->AddComponent<IntAction>(), "Action icon"},
        {e->AddComponent<CountingIterable>(), "Action icon"},
        {e->AddComponent<CountingFixedIterable>(), "Action icon"},
        {e->AddComponent<PlainHandler>(), "Event icon"},
        {e->AddComponent<CountingSystem>(), "System icon"},
        {e->AddComponent<BaseService>(), "Service icon"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.component->EditorIconPath(), row.icon);
}

TEST_F(BasesTest, BasesAreRegisteredUnderTheirRoleNamespaces) {
    struct Row {
        const char* name;
        bool isAbstract;
    };
    // BaseService is the only row that is not abstract, in line with the compile-time checks near
    // the top.
    const Row rows[] = {
        {"Brovik.Core.Attributes.BaseAttribute", true},
        {"Brovik.Core.Actions.BaseAction", true},
        {"Brovik.Core.Actions.BaseAction<Engine.Collision>", true},
        {"Brovik.Core.Actions.BaseAction<Vector2>", true},
        {"Brovik.Core.Actions.IterableAction", true},
        {"Brovik.Core.Actions.IterableUpdateAction", true},
        {"Brovik.Core.Actions.IterableFixedUpdateAction", true},
        {"Brovik.Core.Handlers.BaseHandler", true},
        {"Brovik.Core.Systems.BaseSystem", true},
        {"Brovik.Core.Services.BaseService", false},
    };
    for (const Row& row : rows) {
        const TypeInfo* type = TypeRegistry::Instance().Find(row.name);
        // Stops the test on a missing name, because the next line dereferences the pointer.
        ASSERT_NE(type, nullptr) << row.name;
        EXPECT_EQ(type->IsAbstract(), row.isAbstract) << row.name;
    }
    // An abstract type can be looked up, but attaching it by name is refused.
    EXPECT_THROW(Make()->AddComponent("Brovik.Core.Actions.BaseAction"), ArgumentError);

    // Subclasses inherit the wired fields and operations of their base.
    const TypeInfo* iterable = TypeRegistry::Instance().Find<CountingIterable>();
    ASSERT_NE(iterable, nullptr);
    std::vector<std::string> fields;
    for (const FieldInfo* f : iterable->AllFields())
        fields.push_back(f->name);
    // Exactly these three in this order: steps, iterations and fail are plain C++ members that
    // were never registered, so the registry does not know them.
    EXPECT_THAT(fields, ElementsAre("onStart", "onStop", "onComplete"));
    EXPECT_NE(iterable->FindOperation("StartAction"), nullptr);
    EXPECT_NE(iterable->FindOperation("StopAction"), nullptr);
    const TypeInfo* system = TypeRegistry::Instance().Find<CountingSystem>();
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->FindField("initOnAwake"), nullptr);
    EXPECT_NE(system->FindOperation("Init"), nullptr);
    const OperationInfo* doInt =
        TypeRegistry::Instance().Find<IntAction>()->FindOperation("DoAction");
    ASSERT_NE(doInt, nullptr);
    // The parameter type is recorded with the operation, which lets wiring compare it with what an
    // event carries.
    EXPECT_EQ(doInt->paramType, std::type_index(typeid(int)));
}

// Needs no engine fixture: the names come from the registry, which is filled without one.
TEST(WiredEventTest, TypedEventsAreNamedForSceneData) {
    const char* names[] = {
        "Brovik.Core.Events.WiredEvent",          "Brovik.Core.Events.WiredEventCollider",
        "Brovik.Core.Events.WiredEventCollision", "Brovik.Core.Events.WiredEventFloat",
        "Brovik.Core.Events.WiredEventEntity",    "Brovik.Core.Events.WiredEventInt",
        "Brovik.Core.Events.WiredEventPointer",   "Brovik.Core.Events.WiredEventVector2",
        "Brovik.Core.Events.WiredEventVector3",
    };
    for (const char* name : names)
        EXPECT_NE(TypeRegistry::Instance().Find(name), nullptr) << name;
    // The reverse lookup, from C++ type to registered name, must give the same text that scene
    // data uses.
    EXPECT_EQ(TypeNameOf(typeid(WiredEventFloat)), "Brovik.Core.Events.WiredEventFloat");
    EXPECT_EQ(WiredEventVector3{}.ArgumentType(0), std::type_index(typeid(Vector3)));
    EXPECT_EQ(WiredEventPointer{}.ArgumentType(0), std::type_index(typeid(PointerEventData)));
}

class WiredEventArgumentTest : public ck::test::EngineTest {
  protected:
    // Wires `event` to the action's DoAction, with the event's own argument or a constant.
    template <class T>
    EchoAction<T>* Echo(EventBase& event, ListenerArgument argument, std::any constant = {}) {
        // Builds a fresh entity and action per call, so several can listen to one event without
        // sharing their received lists. The result is checked with EXPECT_TRUE because ASSERT_TRUE
        // cannot be used in a function that returns a value.
        auto* action = Make()->AddComponent<EchoAction<T>>();
        std::string error;
        EXPECT_TRUE(
            event.AddWiredListener(action, "DoAction", argument, std::move(constant), &error))
            << TypeNameOf(typeid(event)) << ": " << error;
        // Each run adds one line. The test below makes seven: contact, trigger, entity, two for
        // int, one vector and one bool.
        action->onAction.AddListener([] { Calls().push_back("onAction"); });
        return action;
    }
    void SetUp() override { Calls().clear(); }
};

// Each typed event the framework declares fits the BaseAction<T> of its argument, so scene
// data can hand a contact, a collider, an entity or a value straight to an action.
TEST_F(WiredEventArgumentTest, TypedEventsHandTheirArgumentToTheMatchingBaseAction) {
    Entity* other = Make("Other");
    auto* collider = other->AddComponent<BoxCollider>();

    WiredEventCollision contact;
    auto* onContact = Echo<Collision>(contact, ListenerArgument::Event);
    Collision record;
    record.entity = other;
    contact.Invoke(record);
    // Checked as an assertion because element 0 is read next.
    ASSERT_EQ(onContact->received.size(), 1u);
    EXPECT_EQ(onContact->received[0].entity.TryGet(), other);

    WiredEventCollider trigger;
    auto* onTrigger = Echo<Ref<Collider>>(trigger, ListenerArgument::Event);
    trigger.Invoke(Ref<Collider>(collider));
    EXPECT_THAT(onTrigger->received, ElementsAre(Ref<Collider>(collider)));

    WiredEventEntity collected;
    auto* onCollected = Echo<Ref<Entity>>(collected, ListenerArgument::Event);
    collected.Invoke(Ref<Entity>(other));
    EXPECT_THAT(onCollected->received, ElementsAre(Ref<Entity>(other)));

    WiredEventInt score;
    auto* fromEvent = Echo<int>(score, ListenerArgument::Event);
    // Both actions listen to the same event: the first receives the 42 it was invoked with, the
    // second its stored 5, whatever the event carries.
    auto* fromConstant = Echo<int>(score, ListenerArgument::Constant, std::any(5));
    score.Invoke(42);
    EXPECT_THAT(fromEvent->received, ElementsAre(42));
    EXPECT_THAT(fromConstant->received, ElementsAre(5));

    WiredEventVector2 moved;
    auto* onMoved = Echo<Vector2>(moved, ListenerArgument::Event);
    moved.Invoke(Vector2(3, -1));
    EXPECT_THAT(onMoved->received, ElementsAre(Vector2(3, -1)));

    WiredEvent<> toggle;  // no typed event carries a bool: scene data passes a constant
    auto* onToggle = Echo<bool>(toggle, ListenerArgument::Constant, std::any(true));
    toggle.Invoke();
    EXPECT_THAT(onToggle->received, ElementsAre(true));

    // Every run announced once.
    EXPECT_EQ(Calls(), std::vector<std::string>(7, "onAction"));

    // An event whose argument is not the action's is refused at wiring time.
    WiredEventFloat speed;
    // The float event is offered to the Vector2 action. The attempt must return false and also
    // fill in a reason, and no event has to be raised to find the mismatch.
    std::string error;
    EXPECT_FALSE(speed.AddWiredListener(onMoved, "DoAction", ListenerArgument::Event, {}, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace ck::framework::test
