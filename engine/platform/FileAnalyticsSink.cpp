#include "engine/platform/FileAnalyticsSink.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string_view>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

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

namespace {
// Room for a few lines without parameters: what a level's reports need between two writes.
constexpr size_t kBufferRoom = 1024;
constexpr size_t kTimeRoom = 32;

// The "time" text into `out`, which has room for kTimeRoom characters; returns its length.
size_t FormatTimeInto(std::chrono::system_clock::time_point t, char* out) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    int millis = static_cast<int>(ms % 1000);
    if (millis < 0) millis += 1000, seconds -= 1;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    auto end = fmt::format_to_n(out, kTimeRoom, "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900,
                     utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return std::min(end.size, kTimeRoom);
}
}  // namespace

FileAnalyticsSink::FileAnalyticsSink(std::string filePath)
    : path_(std::move(filePath)), clock_([] { return std::chrono::system_clock::now(); }) {
    buffer_.reserve(kBufferRoom);
    // Asked now, where it costs no frame; a refusal is asked again at the first write.
    mayWrite_ = DataFolder::MayWrite(path_);
}

FileAnalyticsSink::~FileAnalyticsSink() {
    Flush();
}

std::string FileAnalyticsSink::FormatTime(std::chrono::system_clock::time_point t) {
    char text[kTimeRoom];
    return std::string(text, FormatTimeInto(t, text));
}

void FileAnalyticsSink::AppendLine(AnalyticsEvent event, int level, const AnalyticsParameters& parameters) {
    char timeText[kTimeRoom];
    std::string_view time(timeText, FormatTimeInto(clock_(), timeText));
    if (parameters.empty()) {
        // The names and the time need no escaping: written straight into the kept room, as the
        // general form below would write them.
        fmt::format_to(std::back_inserter(buffer_), R"({{"time":"{}","event":"{}","level":{},"parameters":{{}}}})",
                       time, AnalyticsEventName(event), level);
    } else {
        // Known limit: a report with parameters builds its line through the JSON library, which
        // allocates; the game's reports carry none.
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (const auto& [key, value] : parameters)
            std::visit([&, &k = key](const auto& v) { params[k] = v; }, value);
        nlohmann::ordered_json line = {{"time", std::string(time)},
                                       {"event", AnalyticsEventName(event)},
                                       {"level", level},
                                       {"parameters", std::move(params)}};
        // Replace, not throw, on text that is not UTF-8: analytics never fails the caller.
        buffer_ += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    buffer_ += '\n';
    ++bufferedLines_;
}

void FileAnalyticsSink::Report(AnalyticsEvent event, int level, const AnalyticsParameters& parameters) {
    AppendLine(event, level, parameters);
    // Level reports are rare and a kill must not take them: each goes out at once. The buffer only
    // keeps lines whose write failed, for the next try.
    Flush();
    if (bufferedLines_ > kMaxBufferedLines) {
        Log::Errorf("Analytics: '{}' cannot be written; dropping the oldest of {} waiting lines", path_,
                    bufferedLines_);
        buffer_.erase(0, buffer_.find('\n') + 1);
        --bufferedLines_;
    }
}

void FileAnalyticsSink::Flush() {
    if (bufferedLines_ == 0) return;
    if (!mayWrite_) {
        if (!DataFolder::MayWrite(path_)) {
            // another instance owns the folder: these lines are its to write, not ours
            buffer_.clear();
            bufferedLines_ = 0;
            return;
        }
        mayWrite_ = true;
    }
    // Never through a link, never into anything but a regular file (a FIFO would block the open).
    int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Errorf("Analytics: cannot open '{}': {}", path_,
                    errno == ELOOP ? "it is a link, which is not followed" : std::strerror(errno));
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Log::Errorf("Analytics: cannot write '{}': it is not a regular file", path_);
        return;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < buffer_.size();) {
        ssize_t n = ::write(fd, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    if (!ok) {
        // No torn line: cut the file back so that the retry appends whole lines once.
        [[maybe_unused]] int cut = ::ftruncate(fd, st.st_size);
        ::close(fd);
        Log::Errorf("Analytics: cannot write '{}'", path_);
        return;
    }
    ::close(fd);
    buffer_.clear();
    bufferedLines_ = 0;
}

}  // namespace engine
