#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing past U+10FFFF. Text from saves,
// preferences and content passes through here before it is written as JSON or drawn.

/// Decodes the sequence at `i` into `codepoint` and moves `i` past it. A malformed sequence gives
/// false and moves `i` by one byte, so that decoding can go on from the next byte.
bool NextUtf8(std::string_view text, size_t& i, uint32_t& codepoint);

bool IsValidUtf8(std::string_view text);

/// Codepoints of the text; each malformed byte becomes one U+FFFD and decoding goes on.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

/// The text with every byte that is not part of well-formed UTF-8 written as "\xNN"; valid text
/// comes back unchanged.
std::string EscapeInvalidUtf8(std::string_view text);

}  // namespace engine
