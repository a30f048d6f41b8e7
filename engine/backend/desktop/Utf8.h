#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// Codepoints of UTF-8 text; a malformed sequence becomes one U+FFFD and decoding goes on.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace engine
