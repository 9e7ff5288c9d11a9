#pragma once
// Logging facade over spdlog. Every line may carry a context object (named in the
// output); tests install a LogCapture to read lines verbatim.
#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/connection.hpp"

namespace ck {

class Object;

enum class LogLevel : std::uint8_t { Info, Warning, Error };

struct LogRecord {
    LogLevel level;
    std::string message;      // exactly as logged
    std::string contextName;  // the context object's name, empty without one
    const Object* context;    // may dangle after the object dies: compare, don't dereference
};

class Log {
  public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    // Logs an exception caught at an engine callback boundary: "<Kind>: <what>".
    static void Exception(const std::exception& error, const Object* context = nullptr);

    // Lines go to the terminal unless muted (tests mute; captures still see them).
    static void SetConsoleEnabled(bool enabled);

    // Every line goes to the sink until the Connection goes.
    using Sink = std::function<void(const LogRecord&)>;
    static Connection AddSink(Sink sink);
};

// Records every line while alive (RAII), muting the console by default.
class LogCapture {
  public:
    explicit LogCapture(bool muteConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Records() const { return records_; }
    std::vector<std::string> Messages() const;
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(std::string_view message) const;
    bool Contains(LogLevel level, std::string_view message) const;
    void Clear() { records_.clear(); }

  private:
    std::vector<LogRecord> records_;
    Connection sink_;
    bool restoreConsole_ = false;
};

}  // namespace ck
