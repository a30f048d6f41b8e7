#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/gl/GlProgram.h"
#include "engine/backend/gl/GlyphAtlas.h"
#include "engine/core/Math.h"

namespace engine {

struct CameraView;
class Image;
class Sprite;
class Text;

namespace ui {
struct UIDrawItem;
}

namespace gl {

// The UI draw list, back to front as the canvases sort it: images as tinted quads (filled ones
// cut to their fill; with a sprite, its texture), texts as glyph quads laid out in their rectangles. Screen-space canvases
// draw over everything; world-space ones are seen by the main camera and hidden by what stands in
// front of them. Every quad of a frame goes up in one buffer and consecutive quads of the same
// space and texture are one draw.
class UIRenderer {
public:
    explicit UIRenderer(std::vector<std::string> fontFiles);
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    bool valid() const { return program_.valid(); }
    /// `worldCamera` may be null (world-space canvases are then not drawn). Returns the draw calls.
    int Draw(const std::vector<ui::UIDrawItem>& items, int pixelWidth, int pixelHeight, const CameraView* worldCamera);

private:
    struct Vertex {
        Vector3 position;
        Vector2 uv;
        Color color;
    };
    struct Run {
        bool worldSpace;
        unsigned texture;
        size_t firstQuad, quadCount;
    };
    struct SpriteTexture {
        std::weak_ptr<Sprite> sprite;  ///< a freed sprite's address may come back as another's
        unsigned texture = 0;
        uint32_t version = 0;
    };
    struct Line {
        size_t begin, end;  ///< codepoints
        float width;        ///< canvas units
    };

    void AddQuad(const Vector3 (&p)[4], const Vector2 (&uv)[4], const Color& c);
    void AddImage(const ui::UIDrawItem& item, const Image& image);
    void AddText(const ui::UIDrawItem& item, const Text& text);
    void EnsureIndices(size_t quads);
    /// The texture of a sprite, uploaded on first use and again when its pixels change.
    unsigned TextureOf(const std::shared_ptr<Sprite>& sprite);

    Program program_;
    int viewProjection_ = -1, sampler_ = -1;
    GlyphAtlas atlas_;
    unsigned vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    size_t vertexCapacity_ = 0, indexQuads_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Run> runs_;
    std::vector<uint32_t> codepoints_;
    std::vector<Line> lines_;
    bool worldSpaceWarned_ = false;
    std::unordered_map<const Sprite*, SpriteTexture> sprites_;
    unsigned itemTexture_ = 0;  ///< the texture the item being added draws with
};

}  // namespace gl
}  // namespace engine
