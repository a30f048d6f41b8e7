/*
 * Runs DecodeUtf8 over well-formed and malformed byte strings and compares the code points it
 * yields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/desktop/Utf8.h"

TEST(Utf8, DecodesEveryLengthAndReplacesWhatIsMalformed) {
    // In the malformed rows each rejected byte gives its own U+FFFD, so a three-byte surrogate
    // gives three.
    const struct {
        const char* name;
        std::string text;
        std::vector<uint32_t> codepoints;
    } kCases[] = {
        {"ascii", "Ab 1", {'A', 'b', ' ', '1'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x86\x92", {0x2192}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"cut short", "a\xE2\x86", {'a', 0xFFFD, 0xFFFD}},
        {"stray continuation", "\x80z", {0xFFFD, 'z'}},
        {"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"bad lead", "\xFF!", {0xFFFD, '!'}},
    };
    // The leftover 42, and later the previous case's result, must be gone after each call:
    // decoding replaces the contents of out.
    std::vector<uint32_t> out{42};
    for (const auto& c : kCases) {
        engine::DecodeUtf8(c.text, out);
        EXPECT_EQ(out, c.codepoints) << c.name;
    }
}
