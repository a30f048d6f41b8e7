/*
 * Runs one table of byte strings through decoding, validation and escaping, so the three functions
 * have to agree on what is malformed: each bad byte decodes to a U+FFFD of its own and is escaped
 * on its own.
 */
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Utf8, DecodesValidatesAndEscapesEveryLengthAndEachMalformedForm) {
    const struct {
        const char* name;
        std::string text;
        std::vector<uint32_t> codepoints;
        std::string escaped;  // empty: the text itself (it is valid)
    } kCases[] = {
        {"empty", "", {}, ""},
        {"ascii", "Ab 1", {'A', 'b', ' ', '1'}, ""},
        {"two bytes", "\xC3\xA9", {0xE9}, ""},
        {"three bytes", "\xE2\x86\x92", {0x2192}, ""},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}, ""},
        {"largest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}, ""},
        {"cut short", "a\xE2\x86", {'a', 0xFFFD, 0xFFFD}, "a\\xE2\\x86"},
        {"stray continuation", "\x80z", {0xFFFD, 'z'}, "\\x80z"},
        {"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}, "\\xC0\\xAF"},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, "\\xF4\\x90\\x80\\x80"},
        {"bad lead, then valid text", "\xFF\xC3\xA9!", {0xFFFD, 0xE9, '!'}, "\\xFF\xC3\xA9!"},
    };
    // Starts with a leftover value that DecodeUtf8 must replace: the first case expects no code
    // points, so appending to it would fail at once.
    std::vector<uint32_t> out{42};
    for (const auto& c : kCases) {
        engine::DecodeUtf8(c.text, out);
        EXPECT_EQ(out, c.codepoints) << c.name;
        // An empty escaped form doubles as the mark of valid text, so a malformed case must spell
        // its form out.
        EXPECT_EQ(engine::IsValidUtf8(c.text), c.escaped.empty()) << c.name;
        EXPECT_EQ(engine::EscapeInvalidUtf8(c.text), c.escaped.empty() ? c.text : c.escaped) << c.name;
    }
}
