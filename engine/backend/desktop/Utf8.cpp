/*
 * Decodes UTF-8 strictly, putting U+FFFD in place of bytes that form no valid codepoint.
 */
#include "engine/backend/desktop/Utf8.h"

namespace engine {

void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
    constexpr uint32_t kReplacement = 0xFFFD;
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<uint8_t>(text[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // A stray continuation byte, or a sequence cut off by the end of the text.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits. E2 82 AC has two extra bytes: 2, then 0x82, then
        // 0x20AC.
        uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = cp << 6 | (c & 0x3F);
        }
        // Smallest codepoint for each length; C0 80 decodes to 0, below 0x80, and is refused.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Only one byte is skipped, so in E2 41 the letter A survives.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

}  // namespace engine
