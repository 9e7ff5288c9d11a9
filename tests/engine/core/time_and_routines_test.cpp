/*
 * Checks the clock, the fixed physics steps derived from it, and the coroutines and delayed calls
 * that wait on either. StepCounter counts ticks for a table of frame lengths and time scales.
 * Runner collects strings from the routines below, which take it as a raw pointer and are started
 * on it, so its entity owns them. A routine runs at once up to its first co_await, and after that
 * advances only as Frames() moves time on. Tests compare the event list, or the engine's count of
 * live routines, after a chosen number of frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

class StepCounter : public Component {
  public:
    int fixed = 0;
    int frames = 0;
    std::vector<float> fixedDeltas;
    void FixedUpdate() override {
        ++fixed;
        // Inside FixedUpdate, DeltaTime() is expected to return the step length and not the
        // frame's delta; the table test checks that it is 0.02 whatever the frame length.
        fixedDeltas.push_back(Time::DeltaTime());
    }
    void Update() override { ++frames; }
};

class Runner : public Component {
  public:
    std::vector<std::string> events;
    void Note(const std::string& s) { events.push_back(s); }
    void Ping() { events.push_back("Ping"); }
};

// Only a registered operation can be invoked by name. Ping is registered for that; Note is called
// directly.
CK_REGISTER_TYPE(Runner, "Tests.Runner") {
    type.Base<Component>().Operation("Ping", &Runner::Ping);
}

using TimeTest = EngineTest;

struct StepCase {
    float delta;
    float timeScale;
    int frames;
    int expectedSteps;
};

class PhysicsStepsTest : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsStepsTest, StepsFollowScaledTimeInFixedIncrements) {
    const StepCase& c = GetParam();
    auto* counter = Make()->AddComponent<StepCounter>();
    // Set before the first frame so that the whole run uses this scale.
    Time::SetTimeScale(c.timeScale);
    Frames(c.frames, c.delta);
    EXPECT_EQ(counter->fixed, c.expectedSteps);
    // Update runs once per frame even when the scale is 0 and no physics step happens.
    EXPECT_EQ(counter->frames, c.frames);
    for (float d : counter->fixedDeltas)
        EXPECT_FLOAT_EQ(d, 0.02f);
}

// Scaled time accumulates and each full 0.02 s becomes a step, with the rest carried over. For
// 0.05 s frames, the first gives 2 steps and leaves 0.01; the second has 0.06 and gives 3. A 1 s
// frame is cut to 1/3 s, which holds 16 whole steps.
INSTANTIATE_TEST_SUITE_P(Table, PhysicsStepsTest,
                         ::testing::Values(StepCase{0.02f, 1.0f, 10, 10},  // one per frame
                                           StepCase{0.05f, 1.0f, 4, 10},   // 2,3,2,3
                                           StepCase{0.01f, 1.0f, 10, 5},   // every other frame
                                           StepCase{0.02f, 0.5f, 10, 5},   // half speed
                                           StepCase{0.02f, 2.0f, 10, 20},  // double speed
                                           StepCase{0.02f, 0.0f, 10, 0},   // paused
                                           StepCase{1.0f, 1.0f, 1, 16}));  // delta capped at 1/3 s

TEST_F(TimeTest, DeltaIsScaledAndCapped) {
    Time::SetTimeScale(0.5f);
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    // The cap applies to the unscaled delta too: 2 s is reported as 1/3 s.
    Frames(1, 2.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 3.0f);
    EXPECT_EQ(Time::FrameCount(), 2);
    EXPECT_THROW(Time::SetTimeScale(-1.0f), ArgumentError);
}

Routine WaitScaled(Runner* r, float s) {
    r->Note("begin");
    co_await WaitForSeconds(s);
    r->Note("scaled done");
}
Routine WaitReal(Runner* r, float s) {
    co_await WaitForSecondsRealtime(s);
    r->Note("real done");
}
// Notes the frame number before each wait, so n notes need n - 1 resumes and one more resume lets
// the loop end.
Routine EveryFrame(Runner* r, int n) {
    for (int i = 0; i < n; ++i) {
        r->Note("frame " + std::to_string(Time::FrameCount()));
        co_await NextFrame();
    }
}
Routine Child(Runner* r) {
    r->Note("child start");
    co_await NextFrame();
    r->Note("child end");
}
Routine Parent(Runner* r) {
    r->Note("parent start");
    co_await Child(r);
    r->Note("parent end");
}
Routine Throws(Runner* r) {
    co_await NextFrame();
    r->Note("before throw");
    throw ArgumentError("routine failed");
}
// Never finishes by itself; it lives until its owner or the engine ends it.
Routine Physics(Runner* r) {
    while (true) {
        co_await WaitForPhysicsStep();
        r->Note("step " + std::to_string(Time::FixedTime()).substr(0, 4));
    }
}

using RoutineTest = EngineTest;

TEST_F(RoutineTest, FirstSegmentRunsInsideStart) {
    auto* r = Make()->AddComponent<Runner>();
    // No frame runs in this test: "begin" is recorded by StartRoutine itself.
    r->StartRoutine(WaitScaled(r, 0.1f));
    EXPECT_EQ(r->events, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, TimeScaleZeroStopsScaledWaitsButNotRealOnes) {
    auto* r = Make()->AddComponent<Runner>();
    Time::SetTimeScale(0.0f);
    r->StartRoutine(WaitScaled(r, 0.1f));
    r->StartRoutine(WaitReal(r, 0.1f));
    Frames(10, 0.02f);  // 0.2 s real, 0 s scaled
    EXPECT_EQ(r->events, (std::vector<std::string>{"begin", "real done"}));
    Time::SetTimeScale(1.0f);
    // The scaled wait starts counting only now that the scale is 1. Four frames give 0.08 s of its
    // 0.1 s, and the fifth completes it.
    Frames(4, 0.02f);
    EXPECT_EQ(r->events.back(), "real done");
    Frames(1, 0.02f);
    EXPECT_EQ(r->events.back(), "scaled done");
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    auto* r = Make()->AddComponent<Runner>();
    r->StartRoutine(EveryFrame(r, 3));
    Frames(3);
    // "frame 0" comes from StartRoutine, before any frame has run. The first two frames add the
    // others, and the third resume finds the loop finished.
    EXPECT_EQ(r->events, (std::vector<std::string>{"frame 0", "frame 1", "frame 2"}));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsAChild) {
    auto* r = Make()->AddComponent<Runner>();
    r->StartRoutine(Parent(r));
    EXPECT_EQ(r->events, (std::vector<std::string>{"parent start", "child start"}));
    // The child's end and the parent's continuation fall in the same frame; returning from a child
    // costs no extra one.
    Frames(1);
    EXPECT_EQ(r->events,
              (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(RoutineTest, StopAndDeactivationEndRoutinesForGood) {
    Entity* e = Make();
    auto* r = e->AddComponent<Runner>();
    RoutineHandle h = r->StartRoutine(EveryFrame(r, 100));
    r->StartRoutine(EveryFrame(r, 100));
    EXPECT_EQ(engine.Routines().Count(), 2u);
    r->StopRoutine(h);
    EXPECT_EQ(engine.Routines().Count(), 1u);
    // Deactivation ends the routine that is left, and reactivating does not restart it. Events are
    // cleared afterwards so that any new entry would show.
    e->SetActive(false);
    EXPECT_EQ(engine.Routines().Count(), 0u);
    e->SetActive(true);
    r->events.clear();
    Frames(3);
    EXPECT_TRUE(r->events.empty());
}

TEST_F(RoutineTest, DestroyingTheEntityEndsItsRoutines) {
    Entity* e = Make();
    auto* r = e->AddComponent<Runner>();
    r->StartRoutine(EveryFrame(r, 100));
    engine.Destroy(e);
    Frames(2);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    auto* r = Make("Owner")->AddComponent<Runner>();
    r->StartRoutine(Throws(r));
    Frames(3);
    EXPECT_EQ(r->events, (std::vector<std::string>{"before throw"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ArgumentError: routine failed"));
    // The routine is removed after throwing, and the later frames neither resume it nor log a
    // second event.
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, PhysicsStepWaitsResumeOncePerStep) {
    auto* r = Make()->AddComponent<Runner>();
    r->StartRoutine(Physics(r));
    // The first 0.05 s frame yields 2 steps and carries 0.01 s over, so the second yields 3. A
    // routine resumed once per frame would have noted just 2 events.
    Frames(2, 0.05f);  // 2 + 3 steps
    EXPECT_EQ(r->events.size(), 5u);
}

TEST_F(RoutineTest, InvokeCallsARegisteredOperationByNameLater) {
    auto* r = Make()->AddComponent<Runner>();
    r->Invoke("Ping", 0.1f);
    EXPECT_TRUE(r->IsInvoking());
    // 0.08 s is short of the 0.1 s delay; two more frames reach 0.12 s and the call has been made
    // once.
    Frames(4, 0.02f);
    EXPECT_TRUE(r->events.empty());
    Frames(2, 0.02f);
    EXPECT_EQ(r->events, (std::vector<std::string>{"Ping"}));
    // An unknown name is reported in the log without an exception, and before any further frame
    // runs.
    r->Invoke("NoSuchOperation", 0.0f);
    EXPECT_FALSE(log.Messages(LogLevel::Error).empty());
}

}  // namespace
}  // namespace ck::test
