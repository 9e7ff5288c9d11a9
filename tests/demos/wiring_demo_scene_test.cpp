// Scene test: the shipped wiring demo, loaded from assets/ and run on the manual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "demos/wiring/wiring_components.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/event_trace.hpp"
#include "engine/ui/text.hpp"
#include "framework/events/wired_event.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// Loads the real scene before each test, so a renamed entity, component or wired method in the
// assets shows up here as a failure.
class WiringDemoSceneTest : public EngineTest {
  protected:
    void SetUp() override {
        // An override left by an earlier test would point the database at other files.
        AssetRoot::ClearOverride();
        // The database has to be installed before a scene can be loaded by its name. A failed
        // assertion here keeps the test body from running, and the captured log is printed to tell
        // why.
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        ASSERT_TRUE(engine.LoadSceneNow("wiring_demo")) << ::testing::PrintToString(log.Messages());
    }
    // Tracing is a static switch that outlives the engine. Turning it off here covers a test that
    // stops early, and does no harm where it was never on.
    void TearDown() override { EventTrace::Disable(); }

    // Keeps the order of logging. Trace lines are logged at the Info level too, so with tracing on
    // they are mixed in with the scene's own messages.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const auto& r : log.Records()) {
            if (r.level == LogLevel::Info)
                out.push_back(r.message);
        }
        return out;
    }
};

TEST_F(WiringDemoSceneTest, TheClockTicksThreeTimesThenTheCounterStopsIt) {
    EXPECT_EQ(engine.ActiveScene().BuildIndex(), 0);
    // The clock ticks once a second, so five seconds would give five ticks; three shows that the
    // counter's event really stopped it.
    Frames(300);  // five seconds
    auto* counter = engine.Find("Score")->GetComponent<Counter>();
    auto* timer = engine.Find("Clock")->GetComponent<IntervalTimer>();
    EXPECT_EQ(counter->count, 3);
    EXPECT_EQ(timer->Ticks(), 3);
    EXPECT_FALSE(timer->Enabled());
    // An exact list: a fourth tick, a repeated message or the stop text ahead of the third tick
    // would fail.
    EXPECT_THAT(InfoLines(), ::testing::ElementsAre("tick 1", "tick 2", "tick 3",
                                                    "three ticks: stopping the clock"));
    EXPECT_TRUE(log.Records().back().contextName == "Announcer");
    // The counter's figure reaches the screen through a format, not a component per figure.
    EXPECT_EQ(engine.Find("Canvas/Count")->GetComponent<Text>()->GetText(), "Ticks: 3 / 3");
}

TEST_F(WiringDemoSceneTest, TracingLogsEveryWiredDelivery) {
    EventTrace::Enable();
    Frames(60);
    // The first tick falls on frame 60. A delivery is traced before its listener runs, so the
    // trace line precedes the "tick 1" it causes. The counter's own onChanged comes last because
    // it is raised inside Increment, which is itself the second delivery of the same tick.
    EXPECT_THAT(
        InfoLines(),
        ::testing::ElementsAre(
            "trace: frame 60: Clock IntervalTimer.onElapsed(1) -> Announcer "
            "LogMessage.WriteNumber(event)",
            "tick 1",
            "trace: frame 60: Clock IntervalTimer.onElapsed(1) -> Score Counter.Increment()",
            "trace: frame 60: Score Counter.onChanged(1) -> Count TextFormat.SetInt(event)"));
    Frames(120);
    // Frame 180 brings the third tick. Only the two deliveries of onReached are looked for, since
    // the ticks at frames 120 and 180 log the usual lines as well.
    EXPECT_THAT(InfoLines(),
                ::testing::IsSupersetOf(
                    {std::string("trace: frame 180: Score Counter.onReached -> Announcer "
                                 "LogMessage.WriteText(\"three ticks: stopping the clock\")"),
                     std::string("trace: frame 180: Score Counter.onReached -> Clock "
                                 "IntervalTimer.SetEnabled(false)")}));
}

}  // namespace
}  // namespace ck::test

namespace ck::test {
namespace {

// One call sets off a chain: the first counter reaches its target, which increments the second,
// whose change goes to the log. Both counters sit on the same entity, so the trace adds [0] and
// [1]; LogMessage is the single one of its type on its entity and gets no index.
TEST(EventTraceTest, ComponentsOfOneTypeOnAnEntityAreToldApartByTheirPlace) {
    Engine engine;
    Entity* board = engine.ActiveScene().CreateEntity("Board");
    auto* first = board->AddComponent<Counter>();
    auto* second = board->AddComponent<Counter>();
    auto* log = engine.ActiveScene().CreateEntity("Log")->AddComponent<LogMessage>();
    ASSERT_TRUE(first->onReached.AddWiredListener(second, "Increment"));
    ASSERT_TRUE(second->onChanged.AddWiredListener(log, "WriteNumber", ListenerArgument::Event));
    // With a target of 1 a single Increment is enough to raise onReached.
    first->target = 1;
    std::vector<std::string> lines;
    Connection sink = Log::AddSink([&](const LogRecord& r) { lines.push_back(r.message); });
    EventTrace::Enable();
    // No frame has been run, hence "frame 0" in the expected lines.
    first->Increment();
    EventTrace::Disable();
    EXPECT_THAT(
        lines, ::testing::Contains("trace: frame 0: Board Counter[0].onReached -> Board Counter[1]."
                                   "Increment()"));
    EXPECT_THAT(lines, ::testing::Contains("trace: frame 0: Board Counter[1].onChanged(1) -> Log "
                                           "LogMessage.WriteNumber(event)"));
}

// Lines of the log while `fn` runs with tracing on.
template <class Fn>
std::vector<std::string> TracedLines(Fn&& fn) {
    std::vector<std::string> lines;
    Connection sink = Log::AddSink([&](const LogRecord& r) { lines.push_back(r.message); });
    // Switched on just around the call, so that nothing done while setting up is traced.
    EventTrace::Enable();
    fn();
    EventTrace::Disable();
    return lines;
}

// Has one event for each kind of value the trace must be able to show: a number, a vector, an
// entity and a text. The test raises them itself.
class Emitter : public Component {
  public:
    framework::WiredEventFloat onFloat;
    framework::WiredEventVector3 onVector;
    framework::WiredEventEntity onEntity;
    Event<std::string> onText;
};

// The same value appears twice in different forms: the trace writes it as JSON, such as
// [1.0,-2.0,0.25] or a quoted name, and LogMessage writes it for reading, as (1, -2, 0.25). The
// pairs alternate because a delivery is traced just before it is made.
TEST(EventTraceTest, AnEventsArgumentValueIsShownAndTheLogActionPrintsIt) {
    Engine engine;
    Entity* source = engine.ActiveScene().CreateEntity("Source");
    auto* emitter = source->AddComponent<Emitter>();
    auto* log = engine.ActiveScene().CreateEntity("Log")->AddComponent<LogMessage>();
    log->message = "got ";
    Entity* player = engine.ActiveScene().CreateEntity("Player");
    // ListenerArgument::Event passes on the value the event was raised with. The method is found
    // by its name at run time, so a wrong name can only be noticed through the result, which is
    // why it is asserted.
    ASSERT_TRUE(emitter->onFloat.AddWiredListener(log, "WriteFloat", ListenerArgument::Event));
    ASSERT_TRUE(emitter->onVector.AddWiredListener(log, "WriteVector3", ListenerArgument::Event));
    ASSERT_TRUE(emitter->onEntity.AddWiredListener(log, "WriteEntity", ListenerArgument::Event));
    ASSERT_TRUE(emitter->onText.AddWiredListener(log, "WriteString", ListenerArgument::Event));
    std::vector<std::string> lines = TracedLines([&] {
        emitter->onFloat.Invoke(2.5f);
        emitter->onVector.Invoke(Vector3(1, -2, 0.25f));
        emitter->onEntity.Invoke(Ref<Entity>(player));
        // An empty reference is still delivered: null in the trace, "none" in the message.
        emitter->onEntity.Invoke(Ref<Entity>());
        emitter->onText.Invoke("go");
    });
    // The source is unknown to the trace (the emitter is not a registered type): the value
    // is shown all the same.
    EXPECT_THAT(
        lines,
        ::testing::ElementsAre(
            "trace: frame 0: (unknown source)(2.5) -> Log LogMessage.WriteFloat(event)", "got 2.5",
            "trace: frame 0: (unknown source)([1.0,-2.0,0.25]) -> Log "
            "LogMessage.WriteVector3(event)",
            "got (1, -2, 0.25)",
            "trace: frame 0: (unknown source)(\"Player\") -> Log "
            "LogMessage.WriteEntity(event)",
            "got Player",
            "trace: frame 0: (unknown source)(null) -> Log LogMessage.WriteEntity(event)",
            "got none",
            "trace: frame 0: (unknown source)(\"go\") -> Log LogMessage.WriteString(event)",
            "got go"));
}

// The write methods are called directly, without events or tracing, so the lines hold nothing but
// their own output.
TEST(EventTraceTest, TheLogActionWritesEachKindOfValueAfterItsMessage) {
    Engine engine;
    auto* log = engine.ActiveScene().CreateEntity("Log")->AddComponent<LogMessage>();
    log->message = "v=";
    Entity* crate = engine.ActiveScene().CreateEntity("Crate");
    std::vector<std::string> lines;
    Connection sink = Log::AddSink([&](const LogRecord& r) { lines.push_back(r.message); });
    log->WriteBool(true);
    log->WriteNumber(-4);
    // Must print as 0.1, not with the digits a float really stores.
    log->WriteFloat(0.1f);
    log->WriteVector2(Vector2(3, 0.5f));
    // Taken while the crate exists and used again after it is destroyed: the same reference gives
    // its name first and "none" afterwards.
    const Ref<Entity> ref(crate);
    log->WriteEntity(ref);
    engine.DestroyImmediate(crate);
    log->WriteEntity(ref);  // gone by now
    EXPECT_THAT(lines, ::testing::ElementsAre("v=true", "v=-4", "v=0.1", "v=(3, 0.5)", "v=Crate",
                                              "v=none"));
}

// Destroys the entity it is told to first, then raises its event while the scene unloads.
class RaisesOnDestroy : public Component {
  public:
    Event<> onGone;
    // Runs while the entity is being torn down, so the listeners are called in the middle of the
    // unload.
    void OnDestroy() override { onGone.Invoke(); }
};

TEST(EventTraceTest, AListenerWhoseTargetIsGoneDuringAnUnloadIsSaidToBeSkipped) {
    Engine engine;
    // An empty scene; loading it serves to unload the current one.
    engine.RegisterScene("next", [](Scene&, std::string&) { return true; });
    // Created first, so destroyed first when the scene unloads.
    auto* log = engine.ActiveScene().CreateEntity("Log")->AddComponent<LogMessage>();
    auto* raiser = engine.ActiveScene().CreateEntity("Raiser")->AddComponent<RaisesOnDestroy>();
    // Wired while both entities exist. During the unload the log goes first, so when the raiser's
    // OnDestroy raises the event its target is already gone, and the call must be skipped and
    // traced as such.
    ASSERT_TRUE(raiser->onGone.AddWiredListener(log, "Write"));
    std::vector<std::string> lines = TracedLines([&] { engine.LoadSceneNow("next"); });
    EXPECT_THAT(lines, ::testing::Contains("trace: frame 0: (unknown source) -> (gone) "
                                           "LogMessage.Write() skipped: its target is gone (the "
                                           "scene unloads)"));
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains("message")));  // Write never ran
}

}  // namespace
}  // namespace ck::test
