/*
 * Checks the order in which the engine calls component callbacks across activation, frames,
 * destruction and quit. Recorder writes each callback it receives to the vector behind journal,
 * which the fixture points at its own list for the length of a test. A test drives the engine
 * through calls such as AddComponent, SetActive or Frames, then compares Take() with the exact
 * lines it expects. Since Take() also empties the list, a comparison covers just what happened
 * since the previous one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// Shared by all recorders because the engine creates them and they hold no pointer to the fixture.
// Null between tests, and Note() then drops the event.
std::vector<std::string>* journal = nullptr;

class Recorder : public Component {
  public:
    std::string label = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

  private:
    // The label is read at the time of the call, so callbacks that run inside AddComponent are
    // logged as "r" even if the test renames the component straight afterwards.
    void Note(const char* what) {
        if (journal)
            journal->push_back(label + "." + what);
    }
};

// Overrides no tick at all: the engine must never list it for one.
class Quiet : public Component {};

class Thrower : public Component {
  public:
    void Update() override { throw ArgumentError("boom"); }
};

CK_REGISTER_TYPE(Recorder, "Tests.Recorder") {
    type.Base<Component>().Field("label", &Recorder::label);
}
CK_REGISTER_TYPE(Quiet, "Tests.Quiet") {
    type.Base<Component>();
}

class LifecycleTest : public EngineTest {
  protected:
    std::vector<std::string> seen;
    void SetUp() override { journal = &seen; }
    // Detach before the fixture dies: a callback that runs during engine teardown must not write
    // to a destroyed vector.
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeOnceEnableEachActivation) {
    Entity* e = Make();
    e->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Lines{"r.Awake", "r.OnEnable"}));

    // One frame of 0.02 s is exactly one physics step, hence a single FixedUpdate. Start comes
    // before it, in the first frame and not in AddComponent.
    Frames(1, 0.02f);
    EXPECT_EQ(Take(), (Lines{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));

    e->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"r.OnDisable"}));
    Frames(2, 0.02f);
    EXPECT_TRUE(Take().empty());

    e->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"r.OnEnable"}));  // no second Awake, no second Start
    Frames(1, 0.02f);
    EXPECT_EQ(Take(), (Lines{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));

    // Destroy only marks the entity. It still gets a full set of ticks in the next frame, and
    // OnDisable and OnDestroy follow after LateUpdate.
    engine.Destroy(e);
    EXPECT_TRUE(Take().empty());  // deferred
    Frames(1, 0.02f);
    EXPECT_EQ(Take(),
              (Lines{"r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveEntityWakesOnFirstActivation) {
    Entity* e = Make();
    // Deactivated before the component is added, so Awake is held back until SetActive(true)
    // instead of running inside AddComponent.
    e->SetActive(false);
    e->AddComponent<Recorder>();
    Frames(1);
    EXPECT_TRUE(Take().empty());
    e->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
    Entity* parent = Make("P");
    Entity* child = Make("C", &parent->GetTransform());
    child->AddComponent<Recorder>()->label = "c";
    // Discards the Awake and OnEnable lines, which were logged under the default label before "c"
    // was assigned.
    Take();
    parent->SetActive(false);
    // The child's own flag stays true; only the combined state changes. That is why reactivating
    // the parent is enough to bring it back.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoTicksAndNoStartUntilEnabled) {
    Entity* e = Make();
    auto* r = e->AddComponent<Recorder>();
    // Disabled before any frame has run, so Start is still owed and must wait for the first frame
    // after enabling.
    r->SetEnabled(false);
    Take();
    Frames(2, 0.02f);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"r.OnEnable"}));
    Frames(1, 0.02f);
    EXPECT_EQ(Take(), (Lines{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsRunInCreationOrderWithinAPhase) {
    Entity* a = Make("A");
    Entity* b = Make("B");
    // Components are added in the order b, a, b although entity A was made first. The expected
    // order therefore shows that component creation counts, not entity creation or grouping by
    // entity.
    b->AddComponent<Recorder>()->label = "b1";
    a->AddComponent<Recorder>()->label = "a1";
    b->AddComponent<Recorder>()->label = "b2";
    Frames(1, 0.0f);  // no physics step
    Lines updates;
    for (auto& s : Take()) {
        if (s.ends_with(".Update"))
            updates.push_back(s);
    }
    EXPECT_EQ(updates, (Lines{"b1.Update", "a1.Update", "b2.Update"}));
}

TEST_F(LifecycleTest, OnlyComponentsWithATickAreVisited) {
    Entity* e = Make();
    auto* quiet = e->AddComponent<Quiet>();
    auto* rec = e->AddComponent<Recorder>();
    // The mask reflects which tick methods a class overrides. Quiet overrides none and gets 0, so
    // the engine has no reason to call it in any phase.
    EXPECT_EQ(quiet->TickMask(), 0);
    EXPECT_EQ(rec->TickMask(), kTickUpdate | kTickFixedUpdate | kTickLateUpdate);
}

TEST_F(LifecycleTest, ThrowingCallbackIsLoggedAndTheNextComponentRuns) {
    Entity* e = Make("Bad");
    e->AddComponent<Thrower>();
    // Added after Thrower so that its Update comes later in the same phase; it would be missing
    // from the journal if the exception ended the phase.
    e->AddComponent<Recorder>();
    Take();
    // A zero delta gives no physics step, which is why FixedUpdate is absent from the lines
    // expected below.
    Frames(1, 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ArgumentError: boom"));
    ASSERT_FALSE(log.Records().empty());
    EXPECT_EQ(log.Records().back().contextName, "Bad");
    EXPECT_EQ(Take(), (Lines{"r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, QuitCallsEveryComponentOnce) {
    Make()->AddComponent<Recorder>();
    Take();
    engine.Quit();
    // The second call must add nothing: the expected list holds one line, not two.
    engine.Quit();
    EXPECT_EQ(Take(), (Lines{"r.OnApplicationQuit"}));
}

TEST_F(LifecycleTest, RequiredCompanionIsAddedFirst) {
    Entity* e = Make();
    // Registered below with Requires<Recorder>.
    auto* c = e->AddComponent("Tests.NeedsRecorder");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(e->Components().size(), 3u);  // transform, recorder, the component
    EXPECT_NE(e->GetComponent<Recorder>(), nullptr);
    // Index 0 is the transform and 1 the recorder, so the companion was in place before the
    // component that requires it, at index 2.
    EXPECT_EQ(e->ComponentIndex(e->GetComponent<Recorder>()), 1);
}

}  // namespace

// The test above refers to this type by its registered string alone, so the class can be declared
// after it.
class NeedsRecorder : public Component {};
CK_REGISTER_TYPE(NeedsRecorder, "Tests.NeedsRecorder") {
    type.Base<Component>().Requires<Recorder>();
}

}  // namespace ck::test
