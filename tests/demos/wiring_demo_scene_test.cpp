// Scene test: the shipped wiring demo, loaded from assets/ and run on the manual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "demos/wiring/wiring_components.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/event_trace.hpp"
#include "engine/ui/text.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

class WiringDemoSceneTest : public EngineTest {
  protected:
    void SetUp() override {
        AssetRoot::ClearOverride();
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        ASSERT_TRUE(engine.LoadSceneNow("wiring_demo")) << ::testing::PrintToString(log.Messages());
    }
    void TearDown() override { EventTrace::Disable(); }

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
    Frames(300);  // five seconds
    auto* counter = engine.Find("Score")->GetComponent<Counter>();
    auto* timer = engine.Find("Clock")->GetComponent<IntervalTimer>();
    EXPECT_EQ(counter->count, 3);
    EXPECT_EQ(timer->Ticks(), 3);
    EXPECT_FALSE(timer->Enabled());
    EXPECT_THAT(InfoLines(), ::testing::ElementsAre("tick 1", "tick 2", "tick 3",
                                                    "three ticks: stopping the clock"));
    EXPECT_TRUE(log.Records().back().contextName == "Announcer");
    // The counter's figure reaches the screen through a format, not a component per figure.
    EXPECT_EQ(engine.Find("Canvas/Count")->GetComponent<Text>()->GetText(), "Ticks: 3 / 3");
}

TEST_F(WiringDemoSceneTest, TracingLogsEveryWiredDelivery) {
    EventTrace::Enable();
    Frames(60);
    EXPECT_THAT(
        InfoLines(),
        ::testing::ElementsAre(
            "trace: frame 60: Clock IntervalTimer.onElapsed -> Announcer "
            "LogMessage.WriteNumber(event)",
            "tick 1", "trace: frame 60: Clock IntervalTimer.onElapsed -> Score Counter.Increment()",
            "trace: frame 60: Score Counter.onChanged -> Count TextFormat.SetInt(event)"));
    Frames(120);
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

TEST(EventTraceTest, ComponentsOfOneTypeOnAnEntityAreToldApartByTheirPlace) {
    Engine engine;
    Entity* board = engine.ActiveScene().CreateEntity("Board");
    auto* first = board->AddComponent<Counter>();
    auto* second = board->AddComponent<Counter>();
    auto* log = engine.ActiveScene().CreateEntity("Log")->AddComponent<LogMessage>();
    ASSERT_TRUE(first->onReached.AddWiredListener(second, "Increment"));
    ASSERT_TRUE(second->onChanged.AddWiredListener(log, "WriteNumber", ListenerArgument::Event));
    first->target = 1;
    std::vector<std::string> lines;
    Connection sink = Log::AddSink([&](const LogRecord& r) { lines.push_back(r.message); });
    EventTrace::Enable();
    first->Increment();
    EventTrace::Disable();
    EXPECT_THAT(
        lines, ::testing::Contains("trace: frame 0: Board Counter[0].onReached -> Board Counter[1]."
                                   "Increment()"));
    EXPECT_THAT(lines, ::testing::Contains("trace: frame 0: Board Counter[1].onChanged -> Log "
                                           "LogMessage.WriteNumber(event)"));
}

}  // namespace
}  // namespace ck::test
