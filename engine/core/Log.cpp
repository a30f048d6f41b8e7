/*
 * Filters log messages, makes their bytes printable and hands them to stderr and the attached
 * sinks. Write tests the filter before it does any other work, then gives both outputs the same
 * escaped text. The filter, the stderr switch and the sink list live in one state shared by the
 * whole process, which Wanted also reads so that callers can skip formatting.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
struct LogState {
    LogType filter = LogType::Log;
    bool toStderr = true;
    std::vector<LogSink*> sinks;
};
// Built on the first call, so logging from another static's constructor does not depend on
// initialization order.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

const char* LogTypeName(LogType t) {
    switch (t) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "?";
}

// An empty text is found in any message, so it only asks whether there are entries.
bool CaptureSink::Contains(std::string_view text) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}
bool CaptureSink::Contains(LogType type, std::string_view text) const {
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.type == type && e.message.find(text) != std::string::npos;
    });
}
size_t CaptureSink::Count(LogType type) const {
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.type == type; }));
}

bool Log::Passes(LogType filter, LogType entry) {
    // Exception has the highest number, 4, so the comparison below would drop it under any lower
    // filter.
    if (entry == LogType::Exception) return true;
    // Without this, filter 4 would let types 0 to 3 through. Otherwise the numbers decide: under
    // Warning (2), Error (0) passes and Log (3) does not.
    if (filter == LogType::Exception) return false;
    return static_cast<int>(entry) <= static_cast<int>(filter);
}

bool Log::Wanted(LogType type) {
    const LogState& s = State();
    return Passes(s.filter, type) && (s.toStderr || !s.sinks.empty());
}

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at `i` (overlong forms, surrogates and values past
// U+10FFFF are not well formed), or 0.
size_t SequenceLength(std::string_view s, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = at(i);
    size_t left = s.size() - i;
    if (c < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, so lead bytes start at C2.
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && IsContinuation(at(i + 1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // The length test comes first, so that short-circuiting keeps the reads inside the view.
        if (left < 3 || !IsContinuation(at(i + 1)) || !IsContinuation(at(i + 2))) return 0;
        if (c == 0xE0 && at(i + 1) < 0xA0) return 0;   // overlong
        if (c == 0xED && at(i + 1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !IsContinuation(at(i + 1)) || !IsContinuation(at(i + 2)) ||
            !IsContinuation(at(i + 3)))
            return 0;
        if (c == 0xF0 && at(i + 1) < 0x90) return 0;   // overlong
        if (c == 0xF4 && at(i + 1) >= 0x90) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

bool IsControl(unsigned char c) {
    return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F;
}

}  // namespace

std::string_view Log::Escape(std::string_view message, std::string& scratch) {
    size_t i = 0;
    for (size_t n; i < message.size(); i += n) {
        n = SequenceLength(message, i);
        if (n == 0 || (n == 1 && IsControl(static_cast<unsigned char>(message[i])))) break;
    }
    // The result points into either `message` or `scratch`, so both must outlive its use.
    if (i == message.size()) return message;
    scratch.assign(message.substr(0, i));
    while (i < message.size()) {
        size_t n = SequenceLength(message, i);
        auto c = static_cast<unsigned char>(message[i]);
        if (n == 0 || (n == 1 && IsControl(c))) {
            constexpr char kHex[] = "0123456789ABCDEF";
            // One hex digit per half byte: 0x1B becomes \x1B.
            const char escape[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
            scratch.append(escape, sizeof escape);
            // Skips a single byte, so valid text after a broken sequence survives: E2 82 41
            // becomes \xE2\x82A.
            ++i;
        } else {
            scratch.append(message.substr(i, n));
            i += n;
        }
    }
    return scratch;
}

void Log::Write(LogType type, std::string_view raw) {
    LogState& s = State();
    if (!Passes(s.filter, type)) return;
    std::string escaped;
    std::string_view message = Escape(raw, escaped);
    if (s.toStderr) {
        // The view need not end in a null, so the precision bounds the read.
        std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()), message.data());
    }
    if (s.sinks.empty()) return;
    LogEntry entry{type, std::string(message)};
    // A sink must not add or remove sinks from its Write, as that would invalidate this loop's
    // iterators.
    for (LogSink* sink : s.sinks) sink->Write(entry);
}

void Log::SetFilter(LogType filter) { State().filter = filter; }
LogType Log::Filter() { return State().filter; }
// Only the pointer is kept, so a sink must be removed before it dies. One added twice gets each
// entry twice.
void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }
// Drops every occurrence of the sink; an unknown one changes nothing.
void Log::RemoveSink(LogSink* sink) {
    auto& v = State().sinks;
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void Log::SetStderr(bool on) { State().toStderr = on; }

}  // namespace engine
