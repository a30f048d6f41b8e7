#include "engine/platform/FileAnalyticsSink.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

const char* AnalyticsEventName(AnalyticsEvent event) {
    switch (event) {
        case AnalyticsEvent::LevelStarted:
            return "LevelStarted";
        case AnalyticsEvent::LevelCompleted:
            return "LevelCompleted";
        case AnalyticsEvent::LevelFailed:
            return "LevelFailed";
    }
    return "?";
}

FileAnalyticsSink::FileAnalyticsSink(std::string filePath)
    : path_(std::move(filePath)), clock_([] { return std::chrono::system_clock::now(); }) {}

FileAnalyticsSink::~FileAnalyticsSink() {
    Flush();
}

std::string FileAnalyticsSink::FormatTime(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    int millis = static_cast<int>(ms % 1000);
    if (millis < 0) millis += 1000, seconds -= 1;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

void FileAnalyticsSink::Report(AnalyticsEvent event, int level, const AnalyticsParameters& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters)
        std::visit([&, &k = key](const auto& v) { params[k] = v; }, value);
    nlohmann::ordered_json line = {{"time", FormatTime(clock_())},
                                   {"event", AnalyticsEventName(event)},
                                   {"level", level},
                                   {"parameters", std::move(params)}};
    // Replace, not throw, on text that is not UTF-8: analytics never fails the caller.
    buffer_.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    if (buffer_.size() >= kMaxBufferedLines) Flush();
}

void FileAnalyticsSink::Flush() {
    if (buffer_.empty()) return;
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    if (!f) {
        Log::Errorf("Analytics: cannot open '{}': {}", path_, std::strerror(errno));
        return;
    }
    std::fseek(f, 0, SEEK_END);
    long before = std::ftell(f);
    std::string text;
    for (const std::string& line : buffer_) text += line, text += '\n';
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        // No torn line: cut the file back so that the retry appends whole lines once.
        if (before >= 0) ::truncate(path_.c_str(), before);
        Log::Errorf("Analytics: cannot write '{}'", path_);
        return;
    }
    buffer_.clear();
}

}  // namespace engine
