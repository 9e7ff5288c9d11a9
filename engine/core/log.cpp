/*
 * Turns each logged line into one record and passes it to the terminal and then to the connected
 * sinks. The level shortcuts and the exception form all end in Write, the one place where output
 * happens. Console logger, mute switch and sink list live in a single shared state, which a
 * capture also uses: it connects itself as a sink, may mute the console, and undoes both when
 * destroyed.
 */
#include "engine/core/log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/errors.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"

namespace ck {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    bool consoleEnabled = true;
    Event<LogRecord> sinks;  // a sink may add or remove sinks: each line sees a snapshot

    LogState() {
        console = std::make_shared<spdlog::logger>(
            "casualkit", std::make_shared<spdlog::sinks::stdout_color_sink_mt>());
        // Colours only the bracketed level; the message follows without a timestamp.
        console->set_pattern("%^[%l]%$ %v");
        console->set_level(spdlog::level::info);
    }
};

// Built on first use, so logging works even from another file's static initialiser.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view message, const Object* context) {
    Write(LogLevel::Info, message, context);
}
void Log::Warning(std::string_view message, const Object* context) {
    Write(LogLevel::Warning, message, context);
}
void Log::Error(std::string_view message, const Object* context) {
    Write(LogLevel::Error, message, context);
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    LogState& s = State();
    LogRecord record{level, std::string(message), context ? std::string(context->Name()) : "",
                     context};
    if (s.consoleEnabled) {
        auto spdLevel = level == LogLevel::Info      ? spdlog::level::info
                        : level == LogLevel::Warning ? spdlog::level::warn
                                                     : spdlog::level::err;
        if (context) {
            s.console->log(spdLevel, "{} (at {})", record.message, record.contextName);
        } else {
            // The message is passed as an argument, not as the format string, so braces in it
            // print literally.
            s.console->log(spdLevel, "{}", record.message);
        }
    }
    // Outside the console check, so a muted console still feeds the sinks.
    s.sinks.Invoke(record);
}

void Log::Exception(const std::exception& error, const Object* context) {
    const char* kind = "Exception";
    // Errors of other types keep the generic kind: a std::runtime_error("boom") logs "Exception:
    // boom".
    if (auto* e = dynamic_cast<const ck::Error*>(&error))
        kind = e->Kind();
    Write(LogLevel::Error, fmt::format("{}: {}", kind, error.what()), context);
}

void Log::SetConsoleEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

Connection Log::AddSink(Sink sink) {
    return State().sinks.Connect(std::move(sink));
}

LogCapture::LogCapture(bool muteConsole) {
    sink_ = Log::AddSink([this](const LogRecord& r) { records_.push_back(r); });
    // Remembers the mute only if this capture caused it, so a nested capture that finds the
    // console already muted doesn't turn it back on while the outer one lives.
    if (muteConsole && State().consoleEnabled) {
        restoreConsole_ = true;
        Log::SetConsoleEnabled(false);
    }
}

LogCapture::~LogCapture() {
    sink_.Disconnect();
    if (restoreConsole_)
        Log::SetConsoleEnabled(true);
}

std::vector<std::string> LogCapture::Messages() const {
    std::vector<std::string> out;
    for (const auto& r : records_)
        out.push_back(r.message);
    return out;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& r : records_) {
        if (r.level == level)
            out.push_back(r.message);
    }
    return out;
}

// Matches the whole text, not a part of it.
bool LogCapture::Contains(std::string_view message) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const LogRecord& r) { return r.message == message; });
}

bool LogCapture::Contains(LogLevel level, std::string_view message) const {
    return std::any_of(records_.begin(), records_.end(), [&](const LogRecord& r) {
        return r.level == level && r.message == message;
    });
}

}  // namespace ck
