/*
 * Draws a frame in two layers, the 3D scene and then the UI over it, and adds up the draw calls of
 * both. Draw also picks the camera view handed to the UI. ReadPixels copies the finished picture
 * back, sized by the same width_ and height_ that Draw used.
 */
#include "engine/backend/gl/GlRenderBackend.h"

#include "engine/backend/gl/Gl.h"

#include "engine/backend/gl/SceneRenderer.h"
#include "engine/backend/gl/UIRenderer.h"
#include "engine/content/Content.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/CanvasRegistry.h"

namespace engine {

std::vector<std::string> UIFontFiles(World& world) {
    return {Content::Of(world).root() + "/fonts/DejaVuSans.ttf"};
}

GlRenderBackend::GlRenderBackend(World& world, std::vector<std::string> fontFiles)
    : world_(world), scene_(std::make_unique<gl::SceneRenderer>()), ui_(std::make_unique<gl::UIRenderer>(std::move(fontFiles))) {}

// Defined here because the header merely forward-declares the two renderers, and unique_ptr needs
// their full types to delete them.
GlRenderBackend::~GlRenderBackend() = default;

bool GlRenderBackend::valid() const { return scene_->valid() && ui_->valid(); }

void GlRenderBackend::Draw(const RenderFrame& frame) {
    drawCalls_ = 0;
    if (!drawing_) return;
    if (frame.cameras.empty()) {
        // Nothing clears the picture but the UI may still draw: start from the scene's colour.
        const Color& c = frame.scene.clearColor;
        glViewport(0, 0, width_, height_);
        glClearColor(c.r, c.g, c.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    drawCalls_ += scene_->Draw(frame, width_, height_);
    // Starts from the frame's last camera; the loop swaps in the view of Camera::Main when the
    // frame has one. Without cameras it stays null.
    const CameraView* worldCamera = frame.cameras.empty() ? nullptr : &frame.cameras.back();
    const Camera* main = Camera::Main(world_);
    for (const CameraView& v : frame.cameras)
        if (v.camera == main) worldCamera = &v;
    if (auto* canvases = world_.FindModule<ui::CanvasRegistry>())
        drawCalls_ += ui_->Draw(canvases->drawList(), width_, height_, worldCamera);
}

std::string GlRenderBackend::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null on failure, and a std::string must not be built from null.
    return name ? name : "unknown renderer";
}

Picture GlRenderBackend::ReadPixels() const {
    Picture p;
    p.width = width_, p.height = height_;
    p.rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    // Keeps rows unpadded: 3 pixels are 12 bytes, which an alignment of 8 would stretch to 16,
    // past the end of rgba.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    FlipRows(p);
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
}

}  // namespace engine
