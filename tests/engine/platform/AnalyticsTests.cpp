/*
 * Exercises the in-memory and the file analytics sinks, and the platform's own use of a file. The
 * in-memory sink is judged by the calls it recorded, the file sink by the JSON lines it leaves on
 * disk, read back with Lines() even while the sink is still alive. Where the file cannot be
 * opened, reports wait in the sink and the next report or Flush() tries again. Those cases also
 * watch the engine log through a capture sink that is added first and removed last.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/FileAnalyticsSink.h"
#include "engine/platform/Platform.h"
#include "support/TempDataFolder.h"

using engine::AnalyticsEvent;
using engine::FileAnalyticsSink;

namespace {
// A file that cannot be opened gives an empty vector, because the first getline fails, so a
// missing file and an empty one look the same here.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}
// Counts from the Unix epoch. The implicit conversion compiles only where the system clock's tick
// is at least as fine as a millisecond.
std::chrono::system_clock::time_point At(long long ms) {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
}
}  // namespace

TEST(Analytics, NullSinkRecordsCalls) {
    engine::NullAnalyticsSink sink;
    sink.LevelStarted(3);
    sink.LevelCompleted(3, {{"score", 12}, {"mode", "daily"}});
    sink.LevelFailed(4);
    sink.Flush();
    // Four calls were made but three are expected: Flush() is not recorded as a report and has its
    // own counter.
    ASSERT_EQ(sink.calls().size(), 3u);
    EXPECT_EQ(sink.calls()[0].event, AnalyticsEvent::LevelStarted);
    EXPECT_EQ(sink.calls()[0].level, 3);
    EXPECT_TRUE(sink.calls()[0].parameters.empty());
    EXPECT_EQ(sink.calls()[1].event, AnalyticsEvent::LevelCompleted);
    // std::get throws when another alternative is held, so this also pins that the int literal 12
    // is stored as a 64-bit integer.
    EXPECT_EQ(std::get<std::int64_t>(sink.calls()[1].parameters.at("score")), 12);
    EXPECT_EQ(std::get<std::string>(sink.calls()[1].parameters.at("mode")), "daily");
    EXPECT_EQ(sink.calls()[2].event, AnalyticsEvent::LevelFailed);
    EXPECT_EQ(sink.flushCount(), 1);
}

TEST(Analytics, TimeIsUtcIso8601WithMilliseconds) {
    EXPECT_EQ(FileAnalyticsSink::FormatTime(At(0)), "1970-01-01T00:00:00.000Z");
    // 1714564800123 is 1714564800 whole seconds plus 123 ms. The zero case above pins that the
    // fraction keeps three digits.
    EXPECT_EQ(FileAnalyticsSink::FormatTime(At(1714564800123)), "2024-05-01T12:00:00.123Z");
}

TEST(Analytics, FileSinkAppendsEachReportAsItComes) {
    testing_support::TempDataFolder data;
    const std::string file = data.File("analytics.jsonl");
    {
        FileAnalyticsSink sink(file);
        // A fixed clock makes the time field predictable, so the first line can be compared as
        // text below.
        sink.SetClockForTests([] { return At(1714564800123); });
        sink.LevelStarted(2);
        EXPECT_EQ(Lines(file).size(), 1u) << "on disk before the next report: a kill cannot take it";
        sink.LevelCompleted(2, {{"seconds", 31.5}, {"perfect", true}});
        EXPECT_EQ(sink.BufferedLines(), 0u);
        ASSERT_EQ(Lines(file).size(), 2u);
        sink.LevelFailed(3);
    }
    std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    // Comparing the raw text fixes the key order too, and shows that a report without parameters
    // still writes an empty object.
    EXPECT_EQ(lines[0],
              R"({"time":"2024-05-01T12:00:00.123Z","event":"LevelStarted","level":2,"parameters":{}})");
    auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["event"], "LevelCompleted");
    EXPECT_EQ(second["parameters"]["seconds"], 31.5);
    EXPECT_EQ(second["parameters"]["perfect"], true);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "LevelFailed");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["level"], 3);
    // A new sink appends.
    {
        FileAnalyticsSink sink(file);
        sink.LevelStarted(4);
    }
    EXPECT_EQ(Lines(file).size(), 4u);
}

TEST(Analytics, PlatformReportsIntoTheDataFolderAndPauseOrQuitAddNothing) {
    testing_support::TempDataFolder data;
    const std::string file = data.File("analytics.jsonl");
    // The platform is given no path, yet its reports are looked for in the folder that data set
    // up, so data has to stay declared first.
    engine::Platform platform;
    platform.analytics().LevelStarted(1);
    EXPECT_EQ(Lines(file).size(), 1u);
    platform.OnApplicationPause(true);
    platform.OnApplicationPause(false);
    platform.analytics().LevelCompleted(1);
    platform.OnApplicationQuit();
    EXPECT_EQ(Lines(file).size(), 2u);
}

TEST(Analytics, UnwritableFileKeepsTheLinesAndLogs) {
    testing_support::TempDataFolder data;
    engine::CaptureSink log;
    engine::Log::AddSink(&log);
    {
        FileAnalyticsSink sink(data.path + "/missing/folder/analytics.jsonl");
        sink.LevelStarted(1);
        EXPECT_EQ(sink.BufferedLines(), 1u);
        // A retry that fails again must neither lose the waiting line nor add a second copy, so
        // the count stays at 1.
        sink.Flush();
        EXPECT_EQ(sink.BufferedLines(), 1u);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "Analytics: cannot open"));
    }
    // The log was given a pointer to a local, so it must be removed before the test returns. The
    // inner block ends the file sink first, while the capture can still receive messages.
    engine::Log::RemoveSink(&log);
}

// Lines that could not be written wait, the oldest dropped past the limit, and go out whole and
// in order once the file can be written.
TEST(Analytics, WaitingLinesKeepTheLatestWithinTheLimitAndGoOutInOrder) {
    testing_support::TempDataFolder data;
    engine::CaptureSink log;
    engine::Log::AddSink(&log);
    const std::string folder = data.path + "/later";
    const std::string file = folder + "/analytics.jsonl";
    {
        FileAnalyticsSink sink(file);
        // Two reports more than fit: with a limit of N, levels 1 to N+2 are started, levels 1 and
        // 2 are dropped and 3 to N+2 wait.
        const int reports = static_cast<int>(FileAnalyticsSink::kMaxBufferedLines) + 2;
        for (int level = 1; level <= reports; ++level) sink.LevelStarted(level);
        EXPECT_EQ(sink.BufferedLines(), FileAnalyticsSink::kMaxBufferedLines);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "dropping the oldest"));
        // From here the path can be opened, and the next report is what sends the waiting lines
        // out.
        std::filesystem::create_directories(folder);
        sink.LevelCompleted(reports, {{"seconds", 2.0}, {"mode", "daily"}});
        EXPECT_EQ(sink.BufferedLines(), 0u);
    }
    engine::Log::RemoveSink(&log);
    std::vector<std::string> lines = Lines(file);
    // The N waiting lines plus the completion itself; the report that finds the file writable must
    // not push out one more old line.
    ASSERT_EQ(lines.size(), FileAnalyticsSink::kMaxBufferedLines + 1);
    EXPECT_EQ(nlohmann::json::parse(lines.front())["level"], 3);
    EXPECT_EQ(nlohmann::json::parse(lines[lines.size() - 2])["level"], FileAnalyticsSink::kMaxBufferedLines + 2);
    auto last = nlohmann::json::parse(lines.back());
    EXPECT_EQ(last["event"], "LevelCompleted");
    EXPECT_EQ(last["parameters"]["mode"], "daily");
    EXPECT_EQ(last["parameters"]["seconds"], 2.0);
}
