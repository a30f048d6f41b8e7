/*
 * Decodes and checks UTF-8 strictly. NextUtf8 does the decoding; the other functions step through
 * the text with it and differ in how they treat a malformed byte: stop, put in a replacement, or
 * write an escape.
 */
#include "engine/core/Utf8.h"

#include <fmt/format.h>

namespace engine {

bool NextUtf8(std::string_view text, size_t& i, uint32_t& codepoint) {
    auto lead = static_cast<uint8_t>(text[i]);
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    // `i` must be inside the text on entry. A sequence cut off by the end is malformed.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return false;
    }
    // Keeps the lead byte's payload: for E2 82 AC, 0xE2 & 0x0F is 2, and the two steps below give
    // 0x82, then 0x20AC.
    uint32_t cp = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto c = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = cp << 6 | (c & 0x3Fu);
    }
    // Smallest codepoint for each length: C0 80 decodes to 0, below 0x80, so it is refused as
    // overlong.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    codepoint = cp;
    i += static_cast<size_t>(extra) + 1;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    uint32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        if (static_cast<uint8_t>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        if (!NextUtf8(text, i, cp)) return false;
    }
    return true;
}

void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
    constexpr uint32_t kReplacement = 0xFFFD;
    out.clear();
    uint32_t cp = 0;
    for (size_t i = 0; i < text.size();) out.push_back(NextUtf8(text, i, cp) ? cp : kReplacement);
}

std::string EscapeInvalidUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    uint32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        if (NextUtf8(text, i, cp)) out.append(text.substr(start, i - start));
        else out += fmt::format("\\x{:02X}", static_cast<uint8_t>(text[start]));
    }
    return out;
}

}  // namespace engine
