#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace {
// Counts how often it is formatted.
struct Counted {
    int* formatted;
};
}  // namespace

template <>
struct fmt::formatter<Counted> : fmt::formatter<int> {
    auto format(const Counted& c, fmt::format_context& ctx) const {
        return fmt::formatter<int>::format(++*c.formatted, ctx);
    }
};

using engine::Log;
using engine::LogType;

TEST(LogTest, FilterRule) {
    struct Case {
        LogType filter, entry;
        bool passes;
    } cases[] = {
        {LogType::Log, LogType::Log, true},           {LogType::Log, LogType::Error, true},
        {LogType::Warning, LogType::Log, false},      {LogType::Warning, LogType::Warning, true},
        {LogType::Warning, LogType::Error, true},     {LogType::Error, LogType::Warning, false},
        {LogType::Error, LogType::Assert, false},     {LogType::Assert, LogType::Error, true},
        {LogType::Exception, LogType::Error, false},  {LogType::Exception, LogType::Exception, true},
        {LogType::Error, LogType::Exception, true},
    };
    for (auto& c : cases)
        EXPECT_EQ(Log::Passes(c.filter, c.entry), c.passes)
            << engine::LogTypeName(c.filter) << " / " << engine::LogTypeName(c.entry);
}

TEST(LogTest, CaptureSinkSeesFilteredEntries) {
    engine::CaptureSink sink;
    Log::AddSink(&sink);
    Log::SetFilter(LogType::Warning);
    Log::Info("hidden");
    Log::Warning("shown");
    Log::SetFilter(LogType::Log);
    Log::RemoveSink(&sink);
    EXPECT_FALSE(sink.Contains("hidden"));
    EXPECT_TRUE(sink.Contains(LogType::Warning, "shown"));
}

TEST(LogTest, AnEntryIsFormattedOnlyWhenItGoesSomewhere) {
    if (getenv("PELLORA_TEST_LOG")) GTEST_SKIP() << "stderr output is on";
    int formatted = 0;
    EXPECT_FALSE(Log::Wanted(LogType::Error));
    Log::Infof("i{}", Counted{&formatted});
    Log::Warningf("w{}", Counted{&formatted});
    Log::Errorf("e{}", Counted{&formatted});
    EXPECT_EQ(formatted, 0);

    engine::CaptureSink sink;
    Log::AddSink(&sink);
    Log::SetFilter(LogType::Warning);
    EXPECT_FALSE(Log::Wanted(LogType::Log));
    EXPECT_TRUE(Log::Wanted(LogType::Warning));
    Log::Infof("i{}", Counted{&formatted});
    Log::Warningf("w{}", Counted{&formatted});
    Log::Errorf("e{}", Counted{&formatted});
    Log::SetFilter(LogType::Log);
    Log::RemoveSink(&sink);
    EXPECT_EQ(formatted, 2);
    ASSERT_EQ(sink.entries.size(), 2u);
    EXPECT_EQ(sink.entries[0].message, "w1");
    EXPECT_EQ(sink.entries[1].message, "e2");
}
