#include <gtest/gtest.h>

#include "engine/core/Log.h"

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
