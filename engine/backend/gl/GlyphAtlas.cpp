/*
 * Turns characters into textured boxes on demand. The constructor opens a font and creates the
 * texture; a caller then gets a Face for a pixel size and asks GlyphFor for characters in it,
 * which rasterises a missing glyph, finds room for it on a shelf and uploads it. Room is given
 * back all at once by Wipe, which empties the glyph tables of every size, so a Glyph pointer must
 * not be kept across a later GlyphFor call, while Face pointers stay good.
 */
#include "engine/backend/gl/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/gl/Gl.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine::gl {
namespace {
// A gap right of and below each raster, so that linear filtering at its edge does not pick up the
// neighbour.
constexpr int kPadding = 1;
// whiteUV samples at pixel (2, 2), the middle of this block, where linear filtering reads white
// texels alone. A smaller block would need whiteUV moved.
constexpr int kWhiteBlock = 4;

// A font is content like any other: a FIFO or a device in its place would block the window's
// start, a huge file would be read whole.
bool ReadFile(const std::string& file, std::vector<unsigned char>& out, std::string& why) {
    std::string text;
    if (!Content::ReadFileText(file, ContentLimits::kMaxFileBytes, text, why)) return false;
    if (text.empty()) {
        // Worded to complete the caller's log line after the file name.
        why = "is empty";
        return false;
    }
    out.assign(text.begin(), text.end());
    return true;
}
}  // namespace

GlyphAtlas::GlyphAtlas(std::vector<std::string> fontFiles) {
    for (const std::string& f : fontFiles) {
        std::vector<unsigned char> data;
        std::string why;
        if (!ReadFile(f, data, why)) {
            Log::Warningf("Text: font file '{}' {}", Content::Printable(f), why);
            continue;
        }
        auto info = std::make_unique<stbtt_fontinfo>();
        // Index 0 takes the first font when the file is a collection of several; a negative offset
        // means there is none.
        int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(info.get(), data.data(), offset)) {
            Log::Warningf("Text: '{}' is not a TrueType font", f);
            continue;
        }
        fontFile_ = f;
        fontData_ = std::move(data);  // the vector's buffer moves with it: info keeps pointing at it
        font_ = std::move(info);
        break;
    }
    if (!font_) Log::Errorf("Text: none of the {} font files opens; no text is drawn", fontFiles.size());
    // Made even without a font, since plain images still sample the white block.
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Starts as transparent white, not black: filtering at a glyph's edge then fades the alpha
    // without darkening the colour.
    std::vector<uint8_t> clear(static_cast<size_t>(kSize) * kSize * 4, 0);
    for (size_t i = 0; i < clear.size(); i += 4) clear[i] = clear[i + 1] = clear[i + 2] = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    Wipe();
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

// Drops the glyphs but keeps the faces and their metrics, so the Face reference GlyphFor is
// working with survives. Needs the texture's storage to exist, hence its place at the end of the
// constructor.
void GlyphAtlas::Wipe() {
    for (auto& [size, face] : faces_) face.glyphs.clear();
    scratch_.assign(static_cast<size_t>(kWhiteBlock) * kWhiteBlock * 4, uint8_t{255});
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteBlock, kWhiteBlock, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    // The white block counts as the first raster of the first shelf: the next one goes to x 5, y
    // 0.
    shelfX_ = kWhiteBlock + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhiteBlock;
}

// Fills shelves left to right, each as tall as its tallest raster, and stacks them downwards. With
// shelfX_ 1000, shelfY_ 0 and shelfHeight_ 20, a raster 30 wide does not fit in 1024, so it goes
// to (0, 21) and leaves shelfX_ at 31. On false, x and y are not set.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w + kPadding > kSize || h + kPadding > kSize) return false;
    if (shelfX_ + w + kPadding > kSize) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > kSize) return false;
    x = shelfX_, y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

GlyphAtlas::Face* GlyphAtlas::FaceFor(int pixelSize) {
    if (!font_ || pixelSize <= 0) return nullptr;
    auto it = faces_.find(pixelSize);
    // A size that failed stays in the map with ok false, so it is not set up again.
    if (it != faces_.end()) return it->second.ok ? &it->second : nullptr;
    Face& face = faces_[pixelSize];
    face.pixelSize = pixelSize;
    // The size is the em height in pixels, as point sizes of desktop font libraries are.
    face.scale = stbtt_ScaleForMappingEmToPixels(font_.get(), static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(font_.get(), &ascent, &descent, &lineGap);
    // Rounded up so the baseline sits on a whole pixel and no ink is cut. Ascent 1850, descent
    // -450 and gap 100 at scale 0.01 give ascent 19, height 19 + 5 = 24 and lineSkip 24.
    face.ascent = std::ceil(static_cast<float>(ascent) * face.scale);
    face.height = face.ascent + std::ceil(static_cast<float>(-descent) * face.scale);
    face.lineSkip = std::round(static_cast<float>(ascent - descent + lineGap) * face.scale);
    face.ok = face.scale > 0;
    return face.ok ? &face : nullptr;
}

// Each glyph's raster is a box from the pen position, one advance wide (or wider when the ink
// overhangs) and one font height tall with the baseline at the ascent, so layout places boxes
// edge to edge from the line's top.
const GlyphAtlas::Glyph* GlyphAtlas::GlyphFor(Face& face, uint32_t codepoint) {
    auto it = face.glyphs.find(codepoint);
    if (it != face.glyphs.end()) return &it->second;
    int index = stbtt_FindGlyphIndex(font_.get(), static_cast<int>(codepoint));
    // Index 0 means the font lacks the character. A space is let through, as it needs no more than
    // an advance.
    if (index == 0 && codepoint != ' ') {
        // Ends the recursion below when the font has no question mark either.
        if (codepoint == '?') return nullptr;
        // Drawn as a question mark, remembered under its own code so the font is asked once.
        const Glyph* fallback = GlyphFor(face, '?');
        if (!fallback) return nullptr;
        // The copy shares the question mark's place in the texture. Inserting is fine while
        // fallback is read, since unordered_map does not move its elements.
        return &(face.glyphs[codepoint] = *fallback);
    }
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(font_.get(), index, &advance, &bearing);
    g.advance = std::round(static_cast<float>(advance) * face.scale);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(font_.get(), index, face.scale, face.scale, &x0, &y0, &x1, &y1);
    // No ink: the glyph is stored with its advance and zero size, and takes no room in the
    // texture.
    if (codepoint == ' ' || x1 <= x0 || y1 <= y0) return &(face.glyphs[codepoint] = g);
    // Ink that begins left of the pen is shifted to the box's edge: x0 -1, x1 9 and advance 8 give
    // left 0 and width 10.
    int left = std::max(0, x0);
    int top = static_cast<int>(face.ascent) + y0;
    int w = std::max(static_cast<int>(g.advance), left + (x1 - x0));
    int h = std::max(static_cast<int>(face.height), top + (y1 - y0));
    // Ink above the ascent makes the box taller instead of writing before the buffer: ascent 19
    // and y0 -21 give top -2, so h grows by 2 and top becomes 0.
    if (top < 0) h -= top, top = 0;
    int x = 0, y = 0;
    if (!Place(w, h, x, y)) {
        if (!wipeLogged_) Log::Warning("Text: the glyph texture is full; it is wiped and refilled");
        wipeLogged_ = true;
        Wipe();
        // Still no room in an emptied texture means the box is too large for it; the glyph then
        // moves the pen but shows nothing.
        if (!Place(w, h, x, y)) return &(face.glyphs[codepoint] = g);
    }
    coverage_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // The row stride is the box's width w, not the ink's, so the ink lands at (left, top) inside
    // the zeroed box.
    stbtt_MakeGlyphBitmap(font_.get(), coverage_.data() + static_cast<size_t>(top * w + left), x1 - x0, y1 - y0, w,
                          face.scale, face.scale, index);
    scratch_.resize(coverage_.size() * 4);
    for (size_t i = 0; i < coverage_.size(); ++i) {
        scratch_[i * 4] = scratch_[i * 4 + 1] = scratch_[i * 4 + 2] = 255;
        scratch_[i * 4 + 3] = coverage_[i];
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    g.width = static_cast<float>(w);
    g.height = static_cast<float>(h);
    g.uvMin = {static_cast<float>(x) / kSize, static_cast<float>(y) / kSize};
    g.uvMax = {static_cast<float>(x + w) / kSize, static_cast<float>(y + h) / kSize};
    return &(face.glyphs[codepoint] = g);
}

}  // namespace engine::gl
