#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

struct stbtt_fontinfo;

namespace engine::gl {

// Glyphs rasterised by stb_truetype into one texture that every UI draw samples (a white block in
// a corner serves plain images), so a screen of UI is one texture and, in the common case, one
// draw. The texture is white with the coverage in alpha: WebGL 2 has no texture swizzle, and the
// same code runs on the desktop and the web. The font file is read once; a size is set up on first
// use and each glyph is rasterised on first use. When the texture is full it is wiped and
// refilled from what later frames ask for.
class GlyphAtlas {
public:
    struct Glyph {
        Vector2 uvMin{0, 0}, uvMax{0, 0};
        float width = 0, height = 0;  ///< pixels of the raster
        float advance = 0;
    };
    struct Face {
        bool ok = false;
        int pixelSize = 0;
        float scale = 0;  ///< font units to pixels
        float ascent = 0, lineSkip = 0, height = 0;
        std::unordered_map<uint32_t, Glyph> glyphs;
    };

    static constexpr int kSize = 1024;

    /// The first font file that reads as a TrueType font is used; none is logged once and text is
    /// not drawn.
    explicit GlyphAtlas(std::vector<std::string> fontFiles);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    bool hasFont() const { return font_ != nullptr; }
    unsigned texture() const { return texture_; }
    /// Where to sample for a plain colour.
    Vector2 whiteUV() const { return {2.0f / kSize, 2.0f / kSize}; }

    /// Null when there is no font or the size cannot be opened.
    Face* FaceFor(int pixelSize);
    /// Rasterises on first use; null for a character the font cannot draw.
    const Glyph* GlyphFor(Face& face, uint32_t codepoint);

private:
    bool Place(int width, int height, int& x, int& y);
    void Wipe();

    std::string fontFile_;
    std::vector<unsigned char> fontData_;
    std::unique_ptr<stbtt_fontinfo> font_;
    unsigned texture_ = 0;
    std::unordered_map<int, Face> faces_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::vector<uint8_t> scratch_;   // RGBA of the glyph being uploaded
    std::vector<uint8_t> coverage_;  // its one-channel raster
    bool wipeLogged_ = false;
};

}  // namespace engine::gl
