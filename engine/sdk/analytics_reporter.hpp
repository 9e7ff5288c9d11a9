#pragma once
// The analytics SDK's reporter: reported events go to an outbox in a folder at once, and
// "sending" moves them to a sent log, as an uploader would hand them to the service.
//
// Files (JSON Lines, one event a line):
//   analytics_outbox.jsonl  events reported and not yet sent
//   analytics_sent.jsonl    events sent
// A line: {"name":..,"params":{..in order..},"session":..,"seq":..,"time":..,"wall":..}
// `session` is random per reporter, `seq` counts its events from 1, `time` is the engine's
// unscaled time in seconds and `wall` the wall clock in milliseconds since 1970.
//
// A killed program loses and doubles nothing: ReportEvent's line is in the outbox when the
// call returns (written, not flushed to disk: a power loss may take the last ones). Sending
// appends the buffered lines to the sent log, flushes it to disk, then empties the outbox.
// Events of a session are sent in order, so a reporter opening the folder skips outbox
// lines whose sequence number the sent log already holds for that session, and cuts a line
// torn by a kill from the end of either file. One reporter per folder at a time.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/connection.hpp"
#include "engine/core/event.hpp"
#include "engine/sdk/analytics_parameters.hpp"

namespace ck::sdk {

struct AnalyticsRecord {
    std::string name;
    AnalyticsParameters params;
    std::string session;
    std::int64_t seq = 0;
    double time = 0;
    std::int64_t wall = 0;
};

class AnalyticsReporter {
  public:
    static constexpr std::string_view kOutboxFile = "analytics_outbox.jsonl";
    static constexpr std::string_view kSentFile = "analytics_sent.jsonl";

    // Opens (creating) the two files in `folder` and takes over what a previous reporter
    // left in the outbox. Throws ck::IoError when the files cannot be opened.
    explicit AnalyticsReporter(const std::filesystem::path& folder);
    ~AnalyticsReporter();
    AnalyticsReporter(const AnalyticsReporter&) = delete;
    AnalyticsReporter& operator=(const AnalyticsReporter&) = delete;

    // Appends the event to the outbox. A failed write is logged and the event is kept in
    // memory for the next send.
    void ReportEvent(std::string_view name, const AnalyticsParameters& params);

    // Sends the buffered events: returns how many. With no network reachable (Reachability)
    // nothing is sent and the events stay buffered. A failed write is logged and keeps them.
    std::size_t SendBufferedEvents();

    // Hears every event any reporter records, as it is recorded (a playable's page learns
    // this way that the round is over).
    using ReportListener = Event<std::string, AnalyticsParameters>::Callback;
    static Connection OnAnyReport(ReportListener listener);

    std::size_t BufferedCount() const { return bufferedCount_; }
    std::int64_t ReportedCount() const { return seq_; }
    const std::string& SessionId() const { return session_; }
    const std::filesystem::path& Folder() const { return folder_; }
    // The last kRecent events reported by this reporter, oldest first, as "name k=v k=v"
    // (for debug panels).
    static constexpr std::size_t kRecent = 6;
    const std::deque<std::string>& Recent() const { return recent_; }

    // One line of either file (without its newline), and back; nullopt for a line that is
    // not an event.
    static std::string EncodeLine(const AnalyticsRecord& record);
    static std::optional<AnalyticsRecord> DecodeLine(std::string_view line);
    // Every event of a log file, in order; a missing file is empty, broken lines are skipped.
    static std::vector<AnalyticsRecord> ReadLog(const std::filesystem::path& file);

  private:
    void Recover();

    std::filesystem::path folder_;
    int outboxFd_ = -1;
    int sentFd_ = -1;
    std::string session_;
    std::int64_t seq_ = 0;
    std::string buffered_;  // the lines not yet sent, newline-terminated
    std::size_t bufferedCount_ = 0;
    std::string scratch_;
    std::deque<std::string> recent_;
};

}  // namespace ck::sdk
