#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/gl/Screenshot.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class World;

namespace gl {
class SceneRenderer;
class UIRenderer;
}  // namespace gl

/// The UI's font files, first choice first: the font shipped in the content folder.
std::vector<std::string> UIFontFiles(World& world);

/// Draws the world's render frame and UI draw list with OpenGL into the current context; the
/// window swaps. Make it with the context current and destroy it before the context goes.
class GlRenderBackend : public RenderBackend {
public:
    GlRenderBackend(World& world, std::vector<std::string> fontFiles);
    ~GlRenderBackend() override;

    /// False when the shaders did not build; nothing is drawn then.
    bool valid() const;
    void SetDrawableSize(int width, int height) { width_ = width, height_ = height; }
    void Draw(const RenderFrame& frame) override;
    /// OpenGL draw calls of the last frame.
    int drawCalls() const { return drawCalls_; }
    /// The OpenGL implementation drawing, as it names itself.
    std::string rendererName() const;
    /// What the last Draw left in the back buffer; call before the window swaps.
    Picture ReadPixels() const;

private:
    World& world_;
    std::unique_ptr<gl::SceneRenderer> scene_;
    std::unique_ptr<gl::UIRenderer> ui_;
    int width_ = 1, height_ = 1;
    int drawCalls_ = 0;
};

}  // namespace engine
