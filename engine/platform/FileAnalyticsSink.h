#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsSink.h"

namespace engine {

/// Analytics into a local file: one JSON line per call, appended to the file (analytics.jsonl in
/// the data folder by default):
///   {"time":"2024-05-01T12:00:00.123Z","event":"LevelStarted","level":3,"parameters":{}}
/// Each line is appended as it is reported (the reports are rare, and a kill must not take them);
/// the file is never opened through a link. A failed write is logged and the lines wait for the
/// next report or Flush (pause, quit, destruction), at most kMaxBufferedLines of them.
class FileAnalyticsSink : public AnalyticsSink {
public:
    static constexpr const char* kDefaultFileName = "analytics.jsonl";
    static constexpr size_t kMaxBufferedLines = 256;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit FileAnalyticsSink(std::string filePath);
    ~FileAnalyticsSink() override;

    void Report(AnalyticsEvent event, int level, const AnalyticsParameters& parameters) override;
    void Flush() override;

    const std::string& filePath() const { return path_; }
    size_t BufferedLines() const { return bufferedLines_; }
    /// Tests: a fixed clock for the "time" field.
    void SetClockForTests(Clock clock) { clock_ = std::move(clock); }

    /// The "time" text: UTC, ISO 8601 with milliseconds.
    static std::string FormatTime(std::chrono::system_clock::time_point t);

private:
    void AppendLine(AnalyticsEvent event, int level, const AnalyticsParameters& parameters);

    std::string path_;
    // The lines still to write, each ending in a newline; its room is kept between reports, so a
    // report without parameters allocates nothing once the sink is made.
    std::string buffer_;
    size_t bufferedLines_ = 0;
    // Set once the data folder let this sink write: the answer then stands (this instance holds
    // the folder's lock for the run), and asking again would build paths at every report.
    // Known limit: a data folder changed after that is not asked again.
    bool mayWrite_ = false;
    Clock clock_;
};

}  // namespace engine
