#pragma once

struct SDL_Window;
union SDL_Event;

namespace engine {

// Dear ImGui on the window's OpenGL context, drawn over whatever the frame drew. It sees every
// SDL event first and keeps the mouse events it wants from the game: a press over one of its
// windows, and what follows it until the release. A press that began outside stays the game's,
// so a drag that passes over the overlay still steers.
//
// One at a time (ImGui and SDL's event filter are process-wide). Make it with the window's
// context current; destroy it before the context goes.
class ImGuiLayer {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    /// False when the window's context is not current or a backend does not start.
    bool Open();
    /// Starts an ImGui frame; widgets go between this and Draw.
    void BeginFrame();
    /// Draws the frame into the back buffer, leaving the OpenGL state as it was.
    void Draw();

private:
    static int Filter(void* self, SDL_Event* event);

    SDL_Window* window_ = nullptr;
    bool sdlReady_ = false, glReady_ = false;
    bool framing_ = false;
};

}  // namespace engine
