#include "engine/backend/gl/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include "engine/backend/gl/Gl.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {
constexpr int kPadding = 1;
constexpr int kWhiteBlock = 4;
}  // namespace

GlyphAtlas::GlyphAtlas(std::vector<std::string> fontFiles) {
    if (TTF_Init() != 0) {
        Log::Errorf("Text: SDL2_ttf does not start ({}); no text is drawn", TTF_GetError());
    } else {
        ttfReady_ = true;
        for (const std::string& f : fontFiles) {
            if (!std::filesystem::exists(f)) {
                Log::Warningf("Text: font file '{}' is missing", f);
                continue;
            }
            fontFile_ = f;
            break;
        }
        if (fontFile_.empty()) Log::Errorf("Text: none of the {} font files opens; no text is drawn", fontFiles.size());
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One channel of coverage, read as white with that alpha.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    scratch_.assign(static_cast<size_t>(kSize) * kSize, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
    Wipe();
}

GlyphAtlas::~GlyphAtlas() {
    for (auto& [size, face] : faces_)
        if (face.font) TTF_CloseFont(face.font);
    if (texture_) glDeleteTextures(1, &texture_);
    if (ttfReady_) TTF_Quit();
}

void GlyphAtlas::Wipe() {
    for (auto& [size, face] : faces_) face.glyphs.clear();
    std::fill(scratch_.begin(), scratch_.begin() + kWhiteBlock * kWhiteBlock, uint8_t{255});
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteBlock, kWhiteBlock, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
    shelfX_ = kWhiteBlock + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhiteBlock;
}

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
    if (fontFile_.empty()) return nullptr;
    auto it = faces_.find(pixelSize);
    if (it != faces_.end()) return it->second.font ? &it->second : nullptr;
    Face& face = faces_[pixelSize];
    face.pixelSize = pixelSize;
    face.font = TTF_OpenFont(fontFile_.c_str(), pixelSize);
    if (!face.font) {
        Log::Errorf("Text: '{}' does not open at {} px: {}", fontFile_, pixelSize, TTF_GetError());
        return nullptr;
    }
    face.ascent = static_cast<float>(TTF_FontAscent(face.font));
    face.lineSkip = static_cast<float>(TTF_FontLineSkip(face.font));
    face.height = static_cast<float>(TTF_FontHeight(face.font));
    return &face;
}

const GlyphAtlas::Glyph* GlyphAtlas::GlyphFor(Face& face, uint32_t codepoint) {
    auto it = face.glyphs.find(codepoint);
    if (it != face.glyphs.end()) return &it->second;
    Glyph g;
    int minx, maxx, miny, maxy, advance;
    if (!TTF_GlyphIsProvided32(face.font, codepoint) ||
        TTF_GlyphMetrics32(face.font, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) {
        if (codepoint == '?') return nullptr;
        // Drawn as a question mark, remembered under its own code so the font is asked once.
        const Glyph* fallback = GlyphFor(face, '?');
        if (!fallback) return nullptr;
        return &(face.glyphs[codepoint] = *fallback);
    }
    g.advance = static_cast<float>(advance);
    SDL_Surface* s = codepoint == ' ' ? nullptr : TTF_RenderGlyph32_Blended(face.font, codepoint, SDL_Color{255, 255, 255, 255});
    if (s) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        int x = 0, y = 0;
        if (argb && !Place(argb->w, argb->h, x, y)) {
            if (!wipeLogged_) Log::Warning("Text: the glyph texture is full; it is wiped and refilled");
            wipeLogged_ = true;
            Wipe();
            Place(argb->w, argb->h, x, y);
        }
        if (argb) {
            SDL_LockSurface(argb);
            for (int row = 0; row < argb->h; ++row) {
                const auto* px = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + row * argb->pitch);
                for (int col = 0; col < argb->w; ++col)
                    scratch_[static_cast<size_t>(row * argb->w + col)] = static_cast<uint8_t>(px[col] >> 24);
            }
            SDL_UnlockSurface(argb);
            glBindTexture(GL_TEXTURE_2D, texture_);
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, argb->w, argb->h, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
            g.width = static_cast<float>(argb->w);
            g.height = static_cast<float>(argb->h);
            g.uvMin = {static_cast<float>(x) / kSize, static_cast<float>(y) / kSize};
            g.uvMax = {static_cast<float>(x + argb->w) / kSize, static_cast<float>(y + argb->h) / kSize};
            SDL_FreeSurface(argb);
        }
    }
    return &(face.glyphs[codepoint] = g);
}

}  // namespace engine::gl
