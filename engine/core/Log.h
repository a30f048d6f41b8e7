#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Ordered as the filter compares them: an entry passes when its type is at or below the filter.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType t);

struct LogEntry {
    LogType type;
    std::string message;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

/// Keeps every entry; tests read it.
class CaptureSink : public LogSink {
public:
    void Write(const LogEntry& entry) override { entries.push_back(entry); }
    bool Contains(std::string_view text) const;
    bool Contains(LogType type, std::string_view text) const;
    size_t Count(LogType type) const;
    void Clear() { entries.clear(); }
    std::vector<LogEntry> entries;
};

// Every message is written as valid UTF-8 without terminal control codes: text from outside (a
// corrupt save, a broken content file, a path) may carry any bytes. Bytes that are not part of a
// well-formed UTF-8 sequence, and control characters other than newline and tab, are written as
// \xNN.
class Log {
public:
    static void Info(std::string_view message) { Write(LogType::Log, message); }
    static void Warning(std::string_view message) { Write(LogType::Warning, message); }
    static void Error(std::string_view message) { Write(LogType::Error, message); }
    static void Exception(std::string_view message) { Write(LogType::Exception, message); }
    static void Write(LogType type, std::string_view message);

    // Formatted only when the entry goes somewhere.
    template <class... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) {
        if (Wanted(LogType::Log)) Info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) {
        if (Wanted(LogType::Warning)) Warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) {
        if (Wanted(LogType::Error)) Error(fmt::format(f, std::forward<A>(a)...));
    }

    /// Whether an entry of this type would be written anywhere: it passes the filter and stderr
    /// output is on or a sink is attached.
    static bool Wanted(LogType type);

    /// An exception is always logged; anything else only when the filter is not Exception and
    /// the entry's type is at or below the filter.
    static bool Passes(LogType filter, LogType entry);
    static void SetFilter(LogType filter);
    static LogType Filter();

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    /// stderr output on or off (on by default).
    static void SetStderr(bool on);

    /// The message as it is logged; the same view when it needs no escaping (`scratch` unused).
    static std::string_view Escape(std::string_view message, std::string& scratch);
};

}  // namespace engine
