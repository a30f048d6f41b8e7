#pragma once
#include <array>
#include <cstddef>

struct SDL_Window;
union SDL_Event;

namespace engine {

// Which mouse events belong to the overlay. A press is the overlay's when it lands on one of the
// ImGui windows drawn last (or ImGui asks for the mouse, as with an open popup); that press, its
// moves and its release then stay with the overlay. A press anywhere else is the game's until
// every button is up again, even where it passes over the overlay. Moves with no button held
// are the overlay's over its windows. Decided on the event's own position, so a click that
// arrives in the same frame as the move onto the overlay is still the overlay's.
class ImGuiPointerRouter {
public:
    /// The windows of the current ImGui context's last frame; call after it rendered.
    void RememberWindows();
    /// True when the event is the overlay's and the game must not see it.
    bool Takes(const SDL_Event& event, bool imguiWantsMouse);

private:
    bool Over(float x, float y) const;

    enum class Owner { None, Overlay, Game };
    Owner owner_ = Owner::None;
    unsigned held_ = 0;  // mouse buttons down, one bit each
    struct Box {
        float x0, y0, x1, y1;
    };
    static constexpr std::size_t kMaxBoxes = 16;
    std::array<Box, kMaxBoxes> boxes_{};
    std::size_t boxCount_ = 0;
};

// Dear ImGui on the window's OpenGL context, drawn over whatever the frame drew. It sees every
// SDL event first and keeps from the game the mouse events its router gives the overlay, so a
// drag that begins on the game still steers when it passes over the overlay.
// Known limit: only mouse events are routed; a finger on an overlay window (the inspector's,
// say) still reaches the game.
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
    ImGuiPointerRouter router_;
};

}  // namespace engine
