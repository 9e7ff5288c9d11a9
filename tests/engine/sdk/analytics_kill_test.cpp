// Kills a program that reports and sends analytics events, many times over, and checks what
// it left: every event whose report returned is in the outbox or the sent log exactly once,
// in order, and a new reporter sends each of them exactly once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <thread>

#include "engine/sdk/analytics_reporter.hpp"
#include "tests/engine/sdk/sdk_fixture.hpp"

namespace ck::sdk::test {
namespace {

constexpr int kRounds = 30;

class AnalyticsKillTest : public SdkTest {};

TEST_F(AnalyticsKillTest, AKilledReporterLosesAndDoublesNothing) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(500, 20000);

    std::map<std::string, std::int64_t> acknowledged;  // per session: the last report that returned
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Reports forever, sending every few events, telling the parent each report that
            // returned.
            close(fds[0]);
            try {
                AnalyticsReporter reporter(folder);
                const std::string& session = reporter.SessionId();
                if (write(fds[1], session.data(), 16) != 16)
                    _exit(3);
                AnalyticsParameters params;
                for (std::int64_t n = 1;; ++n) {
                    params.Clear();
                    params.Add("n", static_cast<std::int32_t>(n));
                    params.Add("pad", std::string(static_cast<std::size_t>(n % 40), 'x'));
                    reporter.ReportEvent("tick", params);
                    if (write(fds[1], &n, sizeof n) != sizeof n)
                        _exit(3);
                    if (n % 7 == 0)
                        reporter.SendBufferedEvents();
                }
            } catch (...) {
                _exit(1);
            }
        }
        close(fds[1]);
        char session[17] = {};
        ASSERT_EQ(read(fds[0], session, 16), 16);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the reporter stopped by itself, status " << status;
        std::int64_t n = 0;
        std::int64_t last = 0;
        while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            last = n;
        close(fds[0]);
        acknowledged[session] = last;
    }

    // A reporter opening the folder takes over the outbox and sends it.
    {
        AnalyticsReporter reporter(folder);
        reporter.SendBufferedEvents();
        EXPECT_EQ(reporter.BufferedCount(), 0u);
    }
    EXPECT_TRUE(AnalyticsReporter::ReadLog(folder / AnalyticsReporter::kOutboxFile).empty());
    std::map<std::string, std::int64_t> seen;
    for (const AnalyticsRecord& e :
         AnalyticsReporter::ReadLog(folder / AnalyticsReporter::kSentFile)) {
        std::int64_t& last = seen[e.session];
        ASSERT_EQ(e.seq, last + 1) << "session " << e.session << ": lost or doubled after " << last;
        ASSERT_EQ(*e.params.Find("n"), AnalyticsValue(static_cast<std::int32_t>(e.seq)));
        last = e.seq;
    }
    std::int64_t total = 0;
    for (const auto& [session, last] : acknowledged) {
        SCOPED_TRACE(session);
        // The report in flight at the kill may have got in without being acknowledged.
        EXPECT_GE(seen[session], last);
        EXPECT_LE(seen[session], last + 1);
        total += last;
    }
    EXPECT_GT(total, 0) << "no report got done";
}

}  // namespace
}  // namespace ck::sdk::test
