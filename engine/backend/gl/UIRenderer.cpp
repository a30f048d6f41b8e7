/*
 * Turns a UI draw list into tinted, textured quads and draws them with OpenGL, merging neighbours
 * where it can. Draw first walks the items: AddText and AddImage append four vertices per quad to
 * vertices_, and itemTexture_ tells Draw which texture the item needs, so that it can extend the
 * last run or open a new one. Only then are the vertices uploaded and the runs drawn through one
 * shared index buffer. Glyphs and images without a sprite both sample the glyph atlas, so they can
 * share a run.
 */
#include "engine/backend/gl/UIRenderer.h"

#include "engine/backend/gl/Gl.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl/GlShaders.h"
#include "engine/core/Utf8.h"
#include "engine/core/Log.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"

namespace engine::gl {
namespace {
constexpr float kPi = 3.14159265358979f;

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

/// A point of the item's rectangle, u and v running 0..1 from its lower-left corner.
Vector3 At(const ui::UIDrawItem& item, float u, float v) {
    // Corners go lower-left, upper-left, upper-right, lower-right, so corner 3 spans u and corner
    // 1 spans v. Interpolating between them keeps points on the rectangle even when it is rotated
    // in space.
    const auto& c = item.corners;
    return c[0] + (c[3] - c[0]) * u + (c[1] - c[0]) * v;
}

/// Raster sizes are rounded so that a size animating smoothly opens a handful of fonts, not one per frame.
int RasterSize(float pixels) {
    int px = static_cast<int>(std::lround(std::clamp(pixels, 6.0f, 200.0f)));
    // Every whole size up to 32, then steps of 2 up to 64 and steps of 4 above, rounding up: 33
    // becomes 34 and 65 becomes 68. AddText scales the glyphs back, so the layout keeps the exact
    // font size.
    return px <= 32 ? px : px <= 64 ? (px + 1) / 2 * 2 : (px + 3) / 4 * 4;
}
}  // namespace

UIRenderer::UIRenderer(std::vector<std::string> fontFiles)
    : program_("ui", kUIVertex, kUIFragment), atlas_(std::move(fontFiles)) {
    viewProjection_ = program_.Uniform("uViewProjection");
    sampler_ = program_.Uniform("uTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, color)));
    // The element buffer binding is part of the vertex array's state, so this must happen while
    // vao_ is bound; Draw then gets the indices just by binding vao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(0);
    EnsureIndices(1024);
}

// Deleting GL objects needs their context to be current, so the renderer must go before the
// context does.
UIRenderer::~UIRenderer() {
    for (auto& [key, t] : sprites_) glDeleteTextures(1, &t.texture);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

void UIRenderer::EnsureIndices(size_t quads) {
    if (quads <= indexQuads_) return;
    // At least doubling keeps rebuilds rare as the UI grows: from 1024 quads, a frame of 1100
    // makes room for 2048.
    indexQuads_ = std::max(quads, indexQuads_ * 2);
    indices_.resize(indexQuads_ * 6);
    for (size_t q = 0; q < indexQuads_; ++q) {
        auto b = static_cast<uint32_t>(q * 4);
        uint32_t* o = &indices_[q * 6];
        // Two triangles sharing the diagonal from corner 0 to corner 2; quad 1 gets 4, 5, 6 and 4,
        // 6, 7. The pattern doesn't depend on the frame's content, so the buffer is only refilled
        // when it grows.
        o[0] = b, o[1] = b + 1, o[2] = b + 2, o[3] = b, o[4] = b + 2, o[5] = b + 3;
    }
    glBindVertexArray(vao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void UIRenderer::AddQuad(const Vector3 (&p)[4], const Vector2 (&uv)[4], const Color& c) {
    for (int i = 0; i < 4; ++i) vertices_.push_back({p[i], uv[i], c});
}

unsigned UIRenderer::TextureOf(const std::shared_ptr<Sprite>& sprite) {
    // Zero means there is nothing to sample, and AddImage then falls back to a plain tinted quad.
    if (!sprite || sprite->width() <= 0 || sprite->height() <= 0) return 0;
    SpriteTexture& t = sprites_[sprite.get()];
    if (t.sprite.lock() != sprite) t.version = 0;  // a new sprite where a freed one lived
    if (t.texture && t.version == sprite->version()) return t.texture;
    // An existing texture name is reused and only its contents and size are replaced below.
    if (!t.texture) glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width(), sprite->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprite->pixels().data());
    t.sprite = sprite;
    t.version = sprite->version();
    return t.texture;
}

void UIRenderer::AddImage(const ui::UIDrawItem& item, const Image& image) {
    // Without a texture, all corners read the atlas's whiteUV point, so the same shader serves
    // plain images and they can be batched with text.
    unsigned texture = TextureOf(image.sprite);
    itemTexture_ = texture ? texture : atlas_.texture();
    Vector2 w = atlas_.whiteUV();
    // Sprite rows run from the top: the top of the rectangle reads v = 0.
    auto uvAt = [&](float u, float v) { return texture ? Vector2{u, 1.0f - v} : w; };
    float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    // Only the Filled type looks at fillAmount; a complete fill needs no cutting and takes the
    // same single quad.
    if (image.type != ImageType::Filled || fill >= 1.0f) {
        const Vector3 p[4] = {item.corners[0], item.corners[1], item.corners[2], item.corners[3]};
        const Vector2 uv[4] = {uvAt(0, 0), uvAt(0, 1), uvAt(1, 1), uvAt(1, 0)};
        AddQuad(p, uv, item.color);
        return;
    }
    if (fill <= 0.0f) return;
    // Position and texture coordinates are cut at the same fraction, so the sprite is cropped, not
    // squeezed: a fill of 0.25 shows its left quarter at normal scale.
    if (image.fillMethod == FillMethod::Horizontal) {
        const Vector3 p[4] = {At(item, 0, 0), At(item, 0, 1), At(item, fill, 1), At(item, fill, 0)};
        const Vector2 uv[4] = {uvAt(0, 0), uvAt(0, 1), uvAt(fill, 1), uvAt(fill, 0)};
        AddQuad(p, uv, item.color);
    } else if (image.fillMethod == FillMethod::Vertical) {
        const Vector3 p[4] = {At(item, 0, 0), At(item, 0, fill), At(item, 1, fill), At(item, 1, 0)};
        const Vector2 uv[4] = {uvAt(0, 0), uvAt(0, fill), uvAt(1, fill), uvAt(1, 0)};
        AddQuad(p, uv, item.color);
    } else {
        const Vector2 uv[4] = {w, w, w, w};
        itemTexture_ = atlas_.texture();
        // Round from the top, clockwise: a fan of triangles out to the rectangle's edge, breaking
        // at its corners (each triangle a quad with its last corner doubled).
        static constexpr float kBreaks[] = {0.0f, 0.125f, 0.375f, 0.625f, 0.875f, 1.0f};
        // Stretches the direction until its larger component reaches 0.5, which lands on the
        // rectangle's edge. A turn of 0.125 gives dx = dy = 0.707 and t = 0.707, the upper-right
        // corner. The larger component is never below about 0.707, so the division is well
        // defined.
        auto edge = [&](float turn) {
            float a = turn * 2 * kPi;
            float dx = std::sin(a), dy = std::cos(a);
            float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
            return At(item, 0.5f + dx * t, 0.5f + dy * t);
        };
        Vector3 centre = At(item, 0.5f, 0.5f);
        // The last triangle is cut short at the fill: 0.5 yields the spans 0 to 0.125, 0.125 to
        // 0.375 and 0.375 to 0.5, ending at the middle of the bottom edge.
        for (size_t i = 0; i + 1 < std::size(kBreaks) && kBreaks[i] < fill; ++i) {
            Vector3 b = edge(std::min(kBreaks[i + 1], fill));
            const Vector3 p[4] = {centre, edge(kBreaks[i]), b, b};
            AddQuad(p, uv, item.color);
        }
    }
}

void UIRenderer::AddText(const ui::UIDrawItem& item, const Text& text) {
    if (text.text.empty() || !(text.fontSize > 0)) return;
    RectTransform* rt = text.rectTransform();
    if (!rt) return;
    ui::Rect rect = rt->rect();
    // Written as negated comparisons so that NaN is turned away too; both sizes are divisors
    // further down.
    if (!(rect.width > 0) || !(rect.height > 0)) return;
    // The scale takes the font size to pixels, so glyphs are rasterised near their final size.
    // Size 20 at scale 1.65 asks for 33 and gets 34; with a face of 34 pixels, k is 20/34.
    GlyphAtlas::Face* face = atlas_.FaceFor(RasterSize(text.fontSize * item.scale));
    if (!face) return;
    // Layout in canvas units; k turns raster pixels into them.
    float k = text.fontSize / static_cast<float>(face->pixelSize);
    // Spacing is a percentage of the font size: 10 at size 20 adds 2 units after each character.
    float spacing = text.characterSpacing / 100.0f * text.fontSize;
    DecodeUtf8(text.text, codepoints_);

    lines_.clear();
    size_t lineStart = 0, lastSpace = SIZE_MAX;
    // The running width of the current line, and its values just before and just after the last
    // space, which let a break there close one line and carry the remainder to the next.
    float width = 0, widthAtSpace = 0, widthAfterSpace = 0;
    for (size_t i = 0; i < codepoints_.size(); ++i) {
        uint32_t cp = codepoints_[i];
        if (cp == '\n') {
            lines_.push_back({lineStart, i, width});
            lineStart = i + 1, lastSpace = SIZE_MAX, width = 0;
            continue;
        }
        const GlyphAtlas::Glyph* g = atlas_.GlyphFor(*face, cp);
        float advance = (g ? g->advance * k : 0) + spacing;
        // A space never causes a wrap and may hang over the edge. Requiring a positive width keeps
        // a glyph wider than the rectangle from wrapping on an empty line.
        if (text.wordWrap && cp != ' ' && width > 0 && width + advance > rect.width) {
            if (lastSpace != SIZE_MAX) {
                // Break at the last space: the word after it starts the next line.
                lines_.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                // With advances of 10 and a rectangle of 50, "aaa bbb" overflows at the second b:
                // the first line closes at width 30 without its space, and 50 - 40 = 10 remains
                // for the b already passed.
                width -= widthAfterSpace;
            } else {
                // A word too long for the line is split before the current codepoint.
                lines_.push_back({lineStart, i, width});
                lineStart = i, width = 0;
            }
            lastSpace = SIZE_MAX;
        }
        if (cp == ' ') lastSpace = i, widthAtSpace = width, widthAfterSpace = width + advance;
        width += advance;
    }
    // Pushed even when empty, so lines_ has at least one entry and the size() - 1 below cannot
    // wrap around.
    lines_.push_back({lineStart, codepoints_.size(), width});

    int align = static_cast<int>(text.alignment);
    int column = align % 3, row = align / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float lineHeight = face->lineSkip * k;
    // Heights are measured upward from the rectangle's bottom. Three lines with a skip of 12 and a
    // face height of 14 make a block of 38; in a rectangle of 100, top is 100, 69 or 38 for the
    // three rows.
    float blockHeight = lineHeight * static_cast<float>(lines_.size() - 1) + face->height * k;
    float top = row == 0 ? rect.height : row == 1 ? (rect.height + blockHeight) * 0.5f : blockHeight;
    for (size_t l = 0; l < lines_.size(); ++l) {
        const Line& line = lines_[l];
        float x = column == 0 ? 0 : column == 1 ? (rect.width - line.width) * 0.5f : rect.width - line.width;
        float lineTop = top - lineHeight * static_cast<float>(l);
        for (size_t i = line.begin; i < line.end; ++i) {
            const GlyphAtlas::Glyph* g = atlas_.GlyphFor(*face, codepoints_[i]);
            if (!g) continue;
            // A glyph with no width adds no quad but still moves x.
            if (g->width > 0) {
                float x0 = x / rect.width, x1 = (x + g->width * k) / rect.width;
                float y1 = lineTop / rect.height, y0 = (lineTop - g->height * k) / rect.height;
                const Vector3 p[4] = {At(item, x0, y0), At(item, x0, y1), At(item, x1, y1), At(item, x1, y0)};
                // The glyph's uvMin belongs to its upper-left corner, so the lower vertices take
                // uvMax.y.
                const Vector2 uv[4] = {{g->uvMin.x, g->uvMax.y}, g->uvMin, {g->uvMax.x, g->uvMin.y}, g->uvMax};
                AddQuad(p, uv, item.color);
            }
            x += g->advance * k + spacing;
        }
    }
}

int UIRenderer::Draw(const std::vector<ui::UIDrawItem>& items, int pixelWidth, int pixelHeight, const CameraView* worldCamera) {
    if (!valid() || items.empty()) return 0;
    vertices_.clear();
    runs_.clear();
    for (const ui::UIDrawItem& item : items) {
        if (item.worldSpace && !worldCamera) {
            if (!worldSpaceWarned_) Log::Warning("UI: a world-space canvas is not drawn: no camera is enabled");
            worldSpaceWarned_ = true;
            continue;
        }
        size_t before = vertices_.size() / 4;
        itemTexture_ = atlas_.texture();
        const TypeInfo& type = item.graphic->Type();
        // Comparing exact types is what makes the static casts valid; an item of another type adds
        // no quads and is skipped below.
        if (&type == &Text::StaticType()) AddText(item, static_cast<const Text&>(*item.graphic));
        else if (&type == &Image::StaticType()) AddImage(item, static_cast<const Image&>(*item.graphic));
        size_t after = vertices_.size() / 4;
        if (after == before) continue;
        // Only the latest run may grow, because blending needs the list's order kept: textures A,
        // A, B, A make three runs, not two.
        if (runs_.empty() || runs_.back().worldSpace != item.worldSpace || runs_.back().texture != itemTexture_)
            runs_.push_back({item.worldSpace, itemTexture_, before, 0});
        runs_.back().quadCount += after - before;
    }
    if (runs_.empty()) return 0;

    size_t quads = vertices_.size() / 4;
    EnsureIndices(quads);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > vertexCapacity_) vertexCapacity_ = std::max(bytes, vertexCapacity_ * 2);
    // Passing null asks for fresh storage, so the driver need not wait for draws still reading the
    // previous frame's vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    glUseProgram(program_.id());
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(sampler_, 0);
    glViewport(0, 0, pixelWidth, pixelHeight);
    // Quads are wound clockwise on screen, which GL by default counts as back-facing, and a
    // world-space canvas may be seen from either side.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one so that coverage accumulates in the target: 0.5 over
    // 0.5 gives 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The list's order decides what covers what within the UI, so quads must not hide each other
    // through depth.
    glDepthMask(GL_FALSE);
    Matrix4 screen = glm::ortho(0.0f, static_cast<float>(pixelWidth), 0.0f, static_cast<float>(pixelHeight), -1.0f, 1.0f);
    int calls = 0;
    for (const Run& run : runs_) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        if (run.worldSpace) {
            // worldCamera cannot be null here, since world-space items were dropped above without
            // one. The depth test compares against what is already in the depth buffer.
            Matrix4 vp = worldCamera->projection * worldCamera->view;
            glEnable(GL_DEPTH_TEST);
            glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(vp));
        } else {
            glDisable(GL_DEPTH_TEST);
            glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(screen));
        }
        // The offset is in bytes: a run starting at quad 10 skips 60 indices, or 240 bytes.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                       Offset(run.firstQuad * 6 * sizeof(uint32_t)));
        ++calls;
    }
    // Depth clears obey this mask too, so leaving it off would stop a later clear from working.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return calls;
}

}  // namespace engine::gl
