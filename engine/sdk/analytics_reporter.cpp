/*
 * Writes analytics events as JSON lines through two append-only descriptors and keeps the unsent
 * lines in memory as well. ReportEvent encodes an event and adds it to the outbox file and to
 * buffered_; SendBufferedEvents copies buffered_ to the sent log and then empties the outbox. The
 * constructor runs Recover before it opens either descriptor, since Recover may cut or rewrite the
 * files by path. Session and sequence number together identify a line, and Recover compares them
 * to drop what was already sent. Nothing here takes a lock, so calls on one reporter must not
 * overlap.
 */
#include "engine/sdk/analytics_reporter.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/sdk/reachability.hpp"
#include "engine/storage/file_io.hpp"

namespace ck::sdk {

namespace {

bool WriteAll(int fd, std::string_view text);

void AppendEscaped(std::string& out, std::string_view text) {
    out.push_back('"');
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned>(c));
                else
                    out.push_back(c);
        }
    }
    out.push_back('"');
}

void AppendValue(std::string& out, const AnalyticsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        AppendEscaped(out, *text);
    else if (const auto* number = std::get_if<std::int32_t>(&value))
        fmt::format_to(std::back_inserter(out), "{}", *number);
    else
        out += std::get<bool>(value) ? "true" : "false";
}

// One event as a line, newline not included.
void AppendLine(std::string& out, std::string_view name, const AnalyticsParameters& params,
                std::string_view session, std::int64_t seq, double time, std::int64_t wall) {
    out += "{\"name\":";
    AppendEscaped(out, name);
    out += ",\"params\":{";
    bool first = true;
    for (const auto& [key, value] : params) {
        if (!first)
            out.push_back(',');
        first = false;
        AppendEscaped(out, key);
        out.push_back(':');
        AppendValue(out, value);
    }
    out += "},\"session\":";
    AppendEscaped(out, session);
    // Time is rounded to milliseconds, so 12.34567 is stored as 12.346. The doubled brace at the
    // end is fmt's escape for the one that closes the object.
    fmt::format_to(std::back_inserter(out), ",\"seq\":{},\"time\":{:.3f},\"wall\":{}}}", seq, time,
                   wall);
}

// Appends the whole text or, failing, cuts the file back to where it was, so that no torn
// line is left for the next write to run into.
bool AppendAll(int fd, std::string_view text) {
    // O_APPEND sends each write to the end anyway; the seek is there to learn the size to cut back
    // to. If the file holds 500 bytes and a 120-byte line stops after 40, the cut takes it from
    // 540 back to 500.
    const off_t before = ::lseek(fd, 0, SEEK_END);
    if (WriteAll(fd, text))
        return true;
    // ftruncate may overwrite errno, and the callers log the cause of the failed write.
    const int error = errno;
    if (before >= 0 && ::ftruncate(fd, before) != 0) {
        // Nothing more to do: Recover cuts torn lines when the folder is next opened.
    }
    errno = error;
    return false;
}

// Two 32-bit draws fill the high and low halves, and the clock is mixed in, so ids can differ even
// where random_device repeats its sequence. The text is 16 hex digits, padded with zeros.
std::string NewSessionId() {
    std::random_device device;
    std::uint64_t id =
        (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return fmt::format("{:016x}", id);
}

// O_APPEND makes each write land at the current end, so after the outbox is cut to 0 the next
// event starts at offset 0 and leaves no hole. O_CLOEXEC keeps programs started by this process
// from inheriting the descriptor, and mode 0600 applies only when the file is created.
int OpenAppend(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw IoError(fmt::format("cannot open {}: {}", path.string(), std::strerror(errno)));
    return fd;
}

// write may take only part of the text, so the loop drops what went out and goes on; a call
// interrupted by a signal is repeated. On false, errno holds the cause and a part of the text may
// already be in the file.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file's content up to its last newline; a torn tail left by a kill is cut off the file.
std::string ReadWholeLines(const std::filesystem::path& path) {
    std::string text = TryReadTextFile(path).value_or(std::string());
    const std::size_t end = text.rfind('\n');
    // With "a\nb\ncc" the last newline is at 3, so 4 bytes stay and "cc" is cut. Without a newline
    // nothing stays, and an empty text leaves the file untouched.
    const std::size_t keep = end == std::string::npos ? 0 : end + 1;
    if (keep != text.size()) {
        text.resize(keep);
        std::error_code ec;
        std::filesystem::resize_file(path, keep, ec);
    }
    return text;
}

// The views handed to f point into text, so f must copy what it wants to keep. Empty lines are
// skipped, and a last line without a newline is still passed on.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!line.empty())
            f(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

// The session and sequence number of a line, read without parsing the whole event.
bool LineId(std::string_view line, std::string& session, std::int64_t& seq) {
    // A line that does not decode leaves session and seq as they were, so callers must test the
    // result before using them.
    auto record = AnalyticsReporter::DecodeLine(line);
    if (!record)
        return false;
    session = std::move(record->session);
    seq = record->seq;
    return true;
}

}  // namespace

AnalyticsReporter::AnalyticsReporter(const std::filesystem::path& folder)
    : folder_(folder), session_(NewSessionId()) {
    std::filesystem::create_directories(folder_);
    Recover();
    outboxFd_ = OpenAppend(folder_ / kOutboxFile);
    // The destructor does not run when a constructor throws, so the first descriptor has to be
    // closed here.
    try {
        sentFd_ = OpenAppend(folder_ / kSentFile);
    } catch (...) {
        ::close(outboxFd_);
        throw;
    }
}

AnalyticsReporter::~AnalyticsReporter() {
    if (outboxFd_ >= 0)
        ::close(outboxFd_);
    if (sentFd_ >= 0)
        ::close(sentFd_);
}

void AnalyticsReporter::Recover() {
    std::map<std::string, std::int64_t> lastSent;
    std::string session;
    std::int64_t seq = 0;
    ForEachLine(ReadWholeLines(folder_ / kSentFile), [&](std::string_view line) {
        if (LineId(line, session, seq)) {
            std::int64_t& last = lastSent[session];
            if (seq > last)
                last = seq;
        }
    });
    bool stale = false;
    ForEachLine(ReadWholeLines(folder_ / kOutboxFile), [&](std::string_view line) {
        const bool event = LineId(line, session, seq);
        auto it = event ? lastSent.find(session) : lastSent.end();
        if (!event || (it != lastSent.end() && seq <= it->second)) {
            stale = true;  // not an event, or sent before the kill emptied the outbox
            return;
        }
        // Recovered lines keep the session and number of the reporter that wrote them. They do not
        // advance seq_, so BufferedCount can exceed ReportedCount.
        buffered_.append(line);
        buffered_.push_back('\n');
        ++bufferedCount_;
    });
    // The outbox then holds exactly what is still to send, so readers of the folder need not
    // know which lines were sent already.
    if (stale)
        WriteTextFileAtomic(folder_ / kOutboxFile, buffered_);
}

std::string AnalyticsReporter::EncodeLine(const AnalyticsRecord& record) {
    std::string out;
    AppendLine(out, record.name, record.params, record.session, record.seq, record.time,
               record.wall);
    return out;
}

std::optional<AnalyticsRecord> AnalyticsReporter::DecodeLine(std::string_view line) {
    // The false turns exceptions off, so broken text gives a discarded value. ordered_json keeps
    // the params in file order, where plain json would sort them by key.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const auto name = json.find("name");
    const auto params = json.find("params");
    const auto session = json.find("session");
    const auto seq = json.find("seq");
    if (name == json.end() || !name->is_string() || params == json.end() || !params->is_object() ||
        session == json.end() || !session->is_string() || seq == json.end() ||
        !seq->is_number_integer())
        return std::nullopt;
    AnalyticsRecord record;
    record.name = name->get<std::string>();
    record.session = session->get<std::string>();
    record.seq = seq->get<std::int64_t>();
    // Time and wall are optional: a missing or mistyped one stays 0 and the line still counts as
    // an event.
    if (auto time = json.find("time"); time != json.end() && time->is_number())
        record.time = time->get<double>();
    if (auto wall = json.find("wall"); wall != json.end() && wall->is_number_integer())
        record.wall = wall->get<std::int64_t>();
    // A param of another kind, such as 1.5, null or a nested object, rejects the whole line and
    // not just that param.
    for (auto it = params->begin(); it != params->end(); ++it) {
        const auto& value = it.value();
        if (value.is_string())
            record.params.Add(it.key(), value.get<std::string>());
        else if (value.is_boolean())
            record.params.Add(it.key(), value.get<bool>());
        else if (value.is_number_integer())
            record.params.Add(it.key(), value.get<std::int32_t>());
        else
            return std::nullopt;
    }
    return record;
}

std::vector<AnalyticsRecord> AnalyticsReporter::ReadLog(const std::filesystem::path& file) {
    std::vector<AnalyticsRecord> records;
    std::string text = TryReadTextFile(file).value_or(std::string());
    // The torn tail is dropped from the copy in memory only; unlike ReadWholeLines, this leaves
    // the file as it is, so a reporter may have it open.
    const std::size_t end = text.rfind('\n');
    text.resize(end == std::string::npos ? 0 : end + 1);
    ForEachLine(text, [&](std::string_view line) {
        if (auto record = DecodeLine(line))
            records.push_back(std::move(*record));
    });
    return records;
}

namespace {
// Created on first use and shared by every reporter in the process, so a subscription does not end
// when a reporter is replaced.
Event<std::string, AnalyticsParameters>& ReportListeners() {
    static Event<std::string, AnalyticsParameters> listeners;
    return listeners;
}
}  // namespace

Connection AnalyticsReporter::OnAnyReport(ReportListener listener) {
    return ReportListeners().Connect(std::move(listener));
}

void AnalyticsReporter::ReportEvent(std::string_view name, const AnalyticsParameters& params) {
    // Reusing the member keeps its capacity from one event to the next.
    std::string& out = scratch_;
    out.clear();
    const double time = Engine::HasCurrent() ? Time::UnscaledTimeSinceStart() : 0.0;
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    // The number goes up before the write, so a failed write uses it up too, and the lines in
    // buffered_ stay in rising order, which Recover depends on.
    AppendLine(out, name, params, session_, ++seq_, time, static_cast<std::int64_t>(wall));
    out.push_back('\n');
    if (!AppendAll(outboxFd_, out))
        Log::Error(fmt::format("Analytics: cannot write {}: {}", (folder_ / kOutboxFile).string(),
                               std::strerror(errno)));
    // This also happens after a failed write: the event then exists only in memory until a send
    // puts it in the sent log.
    buffered_ += out;
    ++bufferedCount_;
    if (recent_.size() == kRecent)
        recent_.pop_front();
    std::string line(name);
    for (const auto& [key, value] : params) {
        line += ' ';
        line += key;
        line += '=';
        line += ToString(value);
    }
    recent_.push_back(std::move(line));
    // Listeners run last, when the event is already buffered and counted, so one that asks the
    // reporter sees it included. Without listeners the name is not copied.
    if (ReportListeners().CodeListenerCount() > 0)
        ReportListeners().Invoke(std::string(name), params);
}

std::size_t AnalyticsReporter::SendBufferedEvents() {
    if (bufferedCount_ == 0 || !Reachability::IsReachable())
        return 0;
    // The batch goes out as one text, so after a failed write AppendAll tries to cut off the part
    // written, and all of it stays buffered for a later call.
    if (!AppendAll(sentFd_, buffered_)) {
        Log::Error(fmt::format("Analytics: cannot write {}: {}", (folder_ / kSentFile).string(),
                               std::strerror(errno)));
        return 0;
    }
    // The outbox is emptied only once the sent log is on disk. Until then a kill leaves lines
    // in both, which the next reporter's Recover tells apart.
    if (::fdatasync(sentFd_) != 0)
        Log::Error(fmt::format("Analytics: cannot flush {}: {}", (folder_ / kSentFile).string(),
                               std::strerror(errno)));
    else if (::ftruncate(outboxFd_, 0) != 0)
        Log::Error(fmt::format("Analytics: cannot empty {}: {}", (folder_ / kOutboxFile).string(),
                               std::strerror(errno)));
    const std::size_t sent = bufferedCount_;
    buffered_.clear();
    bufferedCount_ = 0;
    return sent;
}

}  // namespace ck::sdk
