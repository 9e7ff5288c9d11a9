// `casualkit analytics`: the figures of a data folder's outbox and sent log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/analytics_command.hpp"
#include "engine/sdk/analytics_reporter.hpp"
#include "engine/sdk/settings.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Checks the analytics summary and its text and HTML forms against files written by a real
// AnalyticsReporter in a temporary folder. The main test builds a known mix of sent, waiting and
// duplicated events, then compares each figure with a hand count. The second test covers a folder
// with no files. SetUp and TearDown remove the folder and clear the settings, so no test sees
// another's data.
class AnalyticsCommandTest : public EngineTest {
  protected:
    std::filesystem::path folder;
    void SetUp() override {
        // The process id and the test name keep parallel runs and neighbouring tests in separate
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("ck_analytics_cmd_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removed before use as well, since a run that was killed skips TearDown and its process
        // id can come round again.
        std::filesystem::remove_all(folder);
        sdk::SdkSettings::Set(sdk::SdkSettings::kNetwork, "online");
    }
    void TearDown() override {
        sdk::SdkSettings::Clear();
        std::filesystem::remove_all(folder);
    }
    // Carries just the keys the level figures are checked with: the result for the tally and the
    // time for the median.
    static sdk::AnalyticsParameters Finish(const char* result, int time) {
        sdk::AnalyticsParameters p;
        p.Add("level_count", 1);
        p.Add("result", std::string(result));
        p.Add("time", time);
        return p;
    }
    static sdk::AnalyticsParameters Watch(const char* result) {
        sdk::AnalyticsParameters p;
        p.Add("ad_type", std::string("rewarded"));
        p.Add("result", std::string(result));
        return p;
    }
};

TEST_F(AnalyticsCommandTest, CountsEventsLevelsMedianTimeAndAdsOnceEach) {
    {
        // Lives in its own block, so the reporter is destroyed before the files are read and
        // appended to below.
        sdk::AnalyticsReporter reporter(folder);
        for (int i = 0; i < 4; ++i)
            reporter.ReportEvent("level_start", {});
        reporter.ReportEvent("level_finish", Finish("win", 30));
        reporter.ReportEvent("level_finish", Finish("lose", 10));
        reporter.ReportEvent("level_finish", Finish("win", 12));
        reporter.ReportEvent("level_finish", Finish("leave", 50));
        reporter.ReportEvent("video_ads_available", Watch("success"));
        reporter.ReportEvent("video_ads_started", Watch("start"));
        reporter.ReportEvent("video_ads_watch", Watch("watched"));
        reporter.ReportEvent("video_ads_watch", Watch("canceled"));
        // Sends the twelve events so far: four starts, four finishes and four ad events.
        reporter.SendBufferedEvents();
        // Reported after the send, so it is the one waiting event; its name is markup, which the
        // HTML form has to escape.
        reporter.ReportEvent("<script>alert(1)</script>", {});  // waits in the outbox
    }
    // A killed program left a sent line in the outbox too: counted once.
    const std::string sent = std::string(
        std::istreambuf_iterator<char>(std::ifstream(folder / "analytics_sent.jsonl").rdbuf()), {});
    // Appends the first sent line with its newline to the outbox. The total must stay 12 + 1 = 13,
    // so the summary has to recognise the copy as an event it already has.
    std::ofstream(folder / "analytics_outbox.jsonl", std::ios::app)
        << sent.substr(0, sent.find('\n') + 1);

    const app::AnalyticsSummary s = app::SummarizeAnalytics(folder);
    EXPECT_EQ(s.sent, 12);
    EXPECT_EQ(s.waiting, 1);
    EXPECT_EQ(s.sessions, 1);
    EXPECT_EQ(s.perName.at("level_start"), 4);
    EXPECT_EQ(s.levelsStarted, 4);
    EXPECT_EQ(s.finishedByResult.at("win"), 2);
    EXPECT_EQ(s.finishedByResult.at("lose"), 1);
    EXPECT_EQ(s.finishedByResult.at("leave"), 1);
    // The times sort to 10, 12, 30, 50; with an even count the median is the mean of the middle
    // two, (12 + 30) / 2 = 21.
    EXPECT_DOUBLE_EQ(s.medianLevelTime, 21.0);
    EXPECT_EQ(s.adsAvailable, 1);
    EXPECT_EQ(s.adsStarted, 1);
    // Two video_ads_watch events were reported, but the one with the result "canceled" must not
    // count as watched.
    EXPECT_EQ(s.adsWatched, 1);

    const std::string text = app::FormatAnalyticsText(s);
    EXPECT_THAT(text, HasSubstr("13 events: 12 sent, 1 waiting to be sent; 1 session"));
    EXPECT_THAT(text, HasSubstr("median level time 21 s"));
    EXPECT_THAT(text, HasSubstr("(win 2, leave 1, lose 1)"));

    const std::string html = app::FormatAnalyticsHtml(s);
    EXPECT_THAT(html, HasSubstr("<svg"));
    EXPECT_THAT(html, HasSubstr("&lt;script&gt;"));
    EXPECT_THAT(html, Not(HasSubstr("<script")));
    // The page has to stand on its own, so none of the usual ways to pull in an outside resource
    // may appear in it.
    for (const char* fetch : {"href", "src=", "<link", "@import", "url("})
        EXPECT_THAT(html, Not(HasSubstr(fetch))) << "nothing is fetched";
}

TEST_F(AnalyticsCommandTest, AnEmptyFolderSaysNothingWasReported) {
    // The folder exists but holds neither an outbox nor a sent log, which must give zero figures
    // and a plain message in both forms.
    std::filesystem::create_directories(folder);
    const app::AnalyticsSummary s = app::SummarizeAnalytics(folder);
    EXPECT_EQ(s.Total(), 0);
    EXPECT_THAT(app::FormatAnalyticsText(s), HasSubstr("nothing reported yet"));
    EXPECT_THAT(app::FormatAnalyticsHtml(s), HasSubstr("no finished levels"));
}

}  // namespace
}  // namespace ck::test
