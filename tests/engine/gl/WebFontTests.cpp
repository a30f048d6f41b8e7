#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TempFolder.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace {

struct Font {
    std::string bytes;
    stbtt_fontinfo info{};
    bool ok = false;
    explicit Font(const std::filesystem::path& file) : bytes(testing_support::ReadWholeFile(file)) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        ok = !bytes.empty() && stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0));
    }
    /// The glyph as the atlas rasterises it: box, advance and coverage.
    std::string Raster(int codepoint, float pixels) const {
        float scale = stbtt_ScaleForMappingEmToPixels(&info, pixels);
        int w = 0, h = 0, x = 0, y = 0, advance = 0, bearing = 0;
        unsigned char* bitmap = stbtt_GetCodepointBitmap(&info, scale, scale, codepoint, &w, &h, &x, &y);
        stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
        std::string out = std::to_string(w) + "x" + std::to_string(h) + "@" + std::to_string(x) + "," +
                          std::to_string(y) + " advance " + std::to_string(advance) + " ";
        if (bitmap) out.append(reinterpret_cast<const char*>(bitmap), static_cast<size_t>(w * h));
        stbtt_FreeBitmap(bitmap, nullptr);
        return out;
    }
};

// The web build ships the UI font cut down by tools/web_font.py; the text it draws must be the
// text the desktop draws, composite glyphs (accents) included, and it must be much smaller.
TEST(WebFont, DrawsTheGameCharactersExactlyAsTheFullFontAndIsMuchSmaller) {
    testing_support::TempFolder dir("pellora-web-font");
    const std::filesystem::path full = PELLORA_SOURCE_CONTENT_DIR "/fonts/DejaVuSans.ttf";
    const std::filesystem::path cut = dir.path / "DejaVuSans.ttf";
    std::string command = "python3 " PELLORA_SOURCE_CONTENT_DIR "/../tools/web_font.py '" + full.string() +
                          "' '" + cut.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Font a(full), b(cut);
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok) << "stb_truetype cannot read the cut font";
    EXPECT_LT(b.bytes.size(), a.bytes.size() / 3);

    // ASCII, Latin-1 and Latin Extended (Ǻ is a composite of composites), punctuation, currency,
    // the arrows and symbols the content and the showcase use.
    const int kept[] = {' ',  'A',   'g',    '?',    '0',    '%',    '~',    0xE9,  0xFC,
                        0xDF, 0x1FA, 0x2026, 0x20AC, 0x2192, 0x21BB, 0x2605, 0x2715};
    for (int codepoint : kept) {
        EXPECT_EQ(stbtt_FindGlyphIndex(&a.info, codepoint), stbtt_FindGlyphIndex(&b.info, codepoint))
            << codepoint;
        for (float pixels : {14.0f, 48.0f})
            EXPECT_EQ(a.Raster(codepoint, pixels), b.Raster(codepoint, pixels))
                << "U+" << std::hex << codepoint;
    }
    // Outside the kept ranges (Cyrillic): still mapped and spaced, but with no outline.
    int zhe = 0x416;
    ASSERT_NE(stbtt_FindGlyphIndex(&b.info, zhe), 0);
    int w = 0, h = 0;
    unsigned char* bitmap = stbtt_GetCodepointBitmap(&b.info, 1, 1, zhe, &w, &h, nullptr, nullptr);
    EXPECT_EQ(w * h, 0);
    stbtt_FreeBitmap(bitmap, nullptr);
}

}  // namespace
