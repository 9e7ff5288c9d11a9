// The analytics reporter: what a line holds, sending, taking over a folder after a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/sdk/analytics_reporter.hpp"
#include "engine/sdk/reachability.hpp"
#include "engine/storage/file_io.hpp"
#include "tests/engine/sdk/sdk_fixture.hpp"

namespace ck::sdk::test {
namespace {

using Params = std::vector<std::pair<std::string, AnalyticsValue>>;

// Keeps the stored order, so comparing two results checks the order of the parameters as well as
// their types and values.
Params ToVector(const AnalyticsParameters& params) {
    return Params(params.begin(), params.end());
}

// Gives the paths of both logs, so that a test can read them, or write them itself, without going
// through a reporter.
class AnalyticsReporterTest : public SdkTest {
  protected:
    std::filesystem::path OutboxPath() const { return folder / AnalyticsReporter::kOutboxFile; }
    std::filesystem::path SentPath() const { return folder / AnalyticsReporter::kSentFile; }
};

TEST_F(AnalyticsReporterTest, AnEventKeepsItsParametersOrderAndTypes) {
    AnalyticsParameters params;
    // The log holds one event per line, so the quotes and the newline have to be escaped on
    // writing and come back unchanged; a raw newline would split the event in two.
    params.Add("zeta", std::string("last \"quoted\"\nline \u00e9"));
    params.Add("alpha", 2147483647);
    params.Add("mid", false);
    params.Add("neg", -5);
    params.Add("alpha", -1);  // a name already there keeps its place
    // 30 frames of 0.1 s bring the engine's clock to the 3.0 checked in the event's time below.
    Frames(30, 0.1f);
    {
        // The block ends the reporter before the file is read, which shows that unsent events stay
        // in the outbox after it is gone.
        AnalyticsReporter reporter(folder);
        reporter.ReportEvent("custom_event", params);
        reporter.ReportEvent("second", {});
    }
    const auto events = AnalyticsReporter::ReadLog(OutboxPath());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "custom_event");
    EXPECT_EQ(ToVector(events[0].params),
              (Params{{"zeta", std::string("last \"quoted\"\nline \u00e9")},
                      {"alpha", -1},
                      {"mid", false},
                      {"neg", -5}}));
    EXPECT_EQ(events[0].seq, 1);
    EXPECT_EQ(events[1].seq, 2);
    EXPECT_EQ(events[0].session, events[1].session);
    EXPECT_NEAR(events[0].time, 3.0, 1e-3);
    EXPECT_GT(events[0].wall, 1700000000000) << "milliseconds of the wall clock";
}

TEST_F(AnalyticsReporterTest, SendingMovesTheBufferedEventsToTheSentLog) {
    AnalyticsReporter reporter(folder);
    reporter.ReportEvent("a", {});
    reporter.ReportEvent("b", {});
    EXPECT_EQ(reporter.BufferedCount(), 2u);
    EXPECT_EQ(reporter.SendBufferedEvents(), 2u);
    EXPECT_EQ(reporter.SendBufferedEvents(), 0u);
    reporter.ReportEvent("c", {});
    // The reporter is still open, so a report is in the file without waiting for the reporter to
    // close.
    const auto waiting = AnalyticsReporter::ReadLog(OutboxPath());
    ASSERT_EQ(waiting.size(), 1u) << "the outbox holds only what was not sent";
    EXPECT_EQ(waiting[0].name, "c");
    EXPECT_EQ(reporter.SendBufferedEvents(), 1u);
    const auto sent = AnalyticsReporter::ReadLog(SentPath());
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].name, "c");
    // Compares the raw text because ReadLog skips broken lines and would not show a leftover
    // fragment.
    EXPECT_EQ(ReadTextFile(OutboxPath()), "");
}

TEST_F(AnalyticsReporterTest, WithoutANetworkNothingIsSent) {
    SdkSettings::Set(SdkSettings::kNetwork, "offline");
    EXPECT_FALSE(Reachability::IsReachable());
    AnalyticsReporter reporter(folder);
    reporter.ReportEvent("a", {});
    // A send that cannot go out returns 0 and keeps the event buffered, so the later call, once
    // online, still delivers it.
    EXPECT_EQ(reporter.SendBufferedEvents(), 0u);
    EXPECT_EQ(reporter.BufferedCount(), 1u);
    EXPECT_TRUE(AnalyticsReporter::ReadLog(SentPath()).empty());
    SdkSettings::Set(SdkSettings::kNetwork, "online");
    EXPECT_TRUE(Reachability::IsReachable());
    EXPECT_EQ(reporter.SendBufferedEvents(), 1u);
}

// What a killed program leaves: lines sent but still in the outbox, and torn last lines.
TEST_F(AnalyticsReporterTest, ANewReporterTakesOverWhatAKilledOneLeft) {
    std::string session;
    {
        AnalyticsReporter reporter(folder);
        session = reporter.SessionId();
        for (const char* name : {"one", "two", "three"})
            reporter.ReportEvent(name, {});
    }
    const std::string outbox = ReadTextFile(OutboxPath());
    // The offset just past the first newline, where the line of "two" begins.
    const std::size_t second = outbox.find('\n') + 1;
    // "one" reached the sent log, the kill came before the outbox was emptied; the outbox and
    // the sent log both end in a torn line.
    {
        std::ofstream sent(SentPath(), std::ios::binary);
        // The sent log gets all of "one" and the first 12 bytes of "two", which are {"name":"two
        // without the closing quote.
        sent << outbox.substr(0, second) << outbox.substr(second, 12);
        std::ofstream out(OutboxPath(), std::ios::binary);
        out << outbox << "{\"name\":\"fo";
    }
    AnalyticsReporter reporter(folder);
    EXPECT_NE(reporter.SessionId(), session);
    // The outbox holds three whole lines and a torn one. "one" is dropped because the sent log
    // already has it, and the torn line because it cannot be read, which leaves "two" and "three".
    EXPECT_EQ(reporter.BufferedCount(), 2u);
    reporter.ReportEvent("four", {});
    EXPECT_EQ(reporter.SendBufferedEvents(), 3u);
    std::vector<std::string> names;
    for (const auto& e : AnalyticsReporter::ReadLog(SentPath()))
        names.push_back(e.name + "#" + std::to_string(e.seq));
    // The new session numbers its events from 1 again, so "one" and "four" share a number. An
    // event is identified by session and number together.
    EXPECT_THAT(names, ::testing::ElementsAre("one#1", "two#2", "three#3", "four#1"));
    // Had the fragment stayed, the first match including the closing quote would begin 12 bytes
    // later, after the fragment.
    EXPECT_EQ(ReadTextFile(SentPath()).find("{\"name\":\"two\""), second)
        << "the torn line was cut before the next write";
}

TEST_F(AnalyticsReporterTest, BrokenLinesAreSkippedWhenReading) {
    // In order: no JSON, no object, missing fields, a fractional parameter, and a good line. The
    // fourth is complete apart from the 1.5, which is not an accepted value type; the last shows
    // that a line without its times is still read.
    const std::vector<std::string> lines = {
        "not json", "[1,2]", "{\"name\":\"x\"}",
        "{\"name\":\"x\",\"params\":{\"f\":1.5},\"session\":\"s\",\"seq\":1}",
        "{\"name\":\"ok\",\"params\":{},\"session\":\"s\",\"seq\":2}"};
    {
        std::ofstream out(SentPath(), std::ios::binary);
        for (const auto& l : lines)
            out << l << "\n";
    }
    const auto events = AnalyticsReporter::ReadLog(SentPath());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "ok");
}

}  // namespace
}  // namespace ck::sdk::test
