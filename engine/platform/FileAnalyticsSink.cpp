#include "engine/platform/FileAnalyticsSink.h"

#include <fmt/format.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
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
    // Level reports are rare and a kill must not take them: each goes out at once. The buffer only
    // keeps lines whose write failed, for the next try.
    Flush();
    if (buffer_.size() > kMaxBufferedLines) {
        Log::Errorf("Analytics: '{}' cannot be written; dropping the oldest of {} waiting lines", path_,
                    buffer_.size());
        buffer_.erase(buffer_.begin());
    }
}

void FileAnalyticsSink::Flush() {
    if (buffer_.empty()) return;
    if (!DataFolder::MayWrite(path_)) {
        buffer_.clear();  // another instance owns the folder: these lines are its to write, not ours
        return;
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
    std::string text;
    for (const std::string& line : buffer_) text += line, text += '\n';
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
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
}

}  // namespace engine
