/*
 * Checks the log's filter rule, its capture sink, its formatting on demand and its escaping of bad
 * bytes. Entries go in through the static Log calls and are read back from a CaptureSink. The
 * sinks and the filter are shared by the whole program, so a test that adds a sink takes it off
 * again, and one that narrows the filter sets it to LogType::Log when done; otherwise later tests
 * would run under its settings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>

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
        // Counts through the pointer, since c is const, and prints the new count, so a message
        // tells which formatting made it: "w1" for the first, "e2" for the second.
        return fmt::formatter<int>::format(++*c.formatted, ctx);
    }
};

using engine::Log;
using engine::LogType;

// The filter does not follow the order the names suggest: Assert ranks below Error, so an Error
// filter drops it, while Exception ranks above Error.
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
    // The sink is a local that the log knows by address, so it must be removed before the test
    // returns.
    Log::RemoveSink(&sink);
    EXPECT_FALSE(sink.Contains("hidden"));
    EXPECT_TRUE(sink.Contains(LogType::Warning, "shown"));
}

TEST(LogTest, AnEntryIsFormattedOnlyWhenItGoesSomewhere) {
    // With stderr output on, entries have somewhere to go even without a sink, and the zero count
    // below would not hold.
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
    // An ASSERT, because the next lines index the entries and must not run on a shorter list.
    ASSERT_EQ(sink.entries.size(), 2u);
    EXPECT_EQ(sink.entries[0].message, "w1");
    EXPECT_EQ(sink.entries[1].message, "e2");
}

// Text from outside (a corrupt save's bytes quoted in a parse error, a path) reaches the log as
// valid UTF-8 with no terminal control codes, in the captured entries as on stderr.
TEST(LogTest, BytesThatAreNotWellFormedUtf8OrControlCodesAreWrittenEscaped) {
    struct Case {
        std::string raw, logged;
    } cases[] = {
        {"plain text, tab\tand\nnewline", "plain text, tab\tand\nnewline"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\x87", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\x87"},
        {"last read: '\xFF\xFE{'", "last read: '\\xFF\\xFE{'"},
        {"cut \xE2\x82", "cut \\xE2\\x82"},  // a sequence cut short at the end
        {"lone \x80 continuation", "lone \\x80 continuation"},
        {"overlong \xC0\xAF and \xE0\x80\xAF", "overlong \\xC0\\xAF and \\xE0\\x80\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"past the range \xF4\x90\x80\x80", "past the range \\xF4\\x90\\x80\\x80"},
        {"escape \x1B[2J, bell \x07, nul " + std::string(1, '\0') + ", del \x7F",
         "escape \\x1B[2J, bell \\x07, nul \\x00, del \\x7F"},
    };
    engine::CaptureSink sink;
    Log::AddSink(&sink);
    for (const Case& c : cases) Log::Error(c.raw);
    Log::RemoveSink(&sink);
    ASSERT_EQ(sink.entries.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sink.entries[i].message, cases[i].logged) << i;
}
