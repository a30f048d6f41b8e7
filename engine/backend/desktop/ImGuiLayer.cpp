/*
 * Runs Dear ImGui over the window and decides which SDL mouse events the game gets to see. Open
 * installs Filter as SDL's process-wide event filter; it hands each event to ImGui first and then
 * asks the router whether to hold it back. BeginFrame and Draw bracket one ImGui frame, with
 * framing_ telling whether one is open. Draw also records the window boxes that the router tests
 * positions against until the next Draw.
 */
#include "engine/backend/desktop/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui_internal.h>

namespace engine {

ImGuiLayer::~ImGuiLayer() {
    if (!ImGui::GetCurrentContext()) return;
    // The filter holds a pointer to this layer and calls into ImGui, so it comes off before either
    // goes away.
    SDL_SetEventFilter(nullptr, nullptr);
    if (framing_) ImGui::EndFrame();
    if (glReady_) ImGui_ImplOpenGL3_Shutdown();
    if (sdlReady_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool ImGuiLayer::Open() {
    window_ = SDL_GL_GetCurrentWindow();
    void* context = SDL_GL_GetCurrentContext();
    if (!window_ || !context) return false;
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini left in whatever folder the game was started from
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.92f;
    // Each flag is stored as its backend starts, so after a false return the destructor shuts down
    // just what came up.
    sdlReady_ = ImGui_ImplSDL2_InitForOpenGL(window_, context);
    glReady_ = sdlReady_ && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!glReady_) return false;
    SDL_SetEventFilter(&ImGuiLayer::Filter, this);
    return true;
}

int ImGuiLayer::Filter(void* self, SDL_Event* event) {
    ImGui_ImplSDL2_ProcessEvent(event);
    auto* layer = static_cast<ImGuiLayer*>(self);
    // SDL drops an event when its filter returns 0.
    return layer->router_.Takes(*event, ImGui::GetIO().WantCaptureMouse) ? 0 : 1;
}

void ImGuiLayer::BeginFrame() {
    if (!glReady_ || framing_) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    framing_ = true;
}

void ImGuiLayer::Draw() {
    if (!framing_) return;
    framing_ = false;
    ImGui::Render();
    router_.RememberWindows();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// ---------------------------------------------------------------- pointer routing

void ImGuiPointerRouter::RememberWindows() {
    boxCount_ = 0;
    ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g) return;
    for (ImGuiWindow* w : g->Windows) {
        // ImGui's list also holds windows from earlier frames; those not active in this one would
        // leave dead areas for the mouse.
        bool drawn = w->LastFrameActive == g->FrameCount && !w->Hidden;
        if (!drawn || (w->Flags & ImGuiWindowFlags_NoMouseInputs) || boxCount_ == kMaxBoxes) continue;
        ImRect r = w->Rect();
        boxes_[boxCount_++] = Box{r.Min.x, r.Min.y, r.Max.x, r.Max.y};
    }
}

bool ImGuiPointerRouter::Over(float x, float y) const {
    for (std::size_t i = 0; i < boxCount_; ++i)
        if (x >= boxes_[i].x0 && x < boxes_[i].x1 && y >= boxes_[i].y0 && y < boxes_[i].y1) return true;
    return false;
}

bool ImGuiPointerRouter::Takes(const SDL_Event& e, bool imguiWantsMouse) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            // Only the first button down picks the owner. With left pressed on the game and right
            // then pressed over a window, the owner stays Game until both bits in held_ are clear.
            if (owner_ == Owner::None)
                owner_ = imguiWantsMouse || Over(float(e.button.x), float(e.button.y)) ? Owner::Overlay : Owner::Game;
            held_ |= 1u << (e.button.button & 31);
            return owner_ == Owner::Overlay;
        }
        case SDL_MOUSEBUTTONUP: {
            // Read before the reset below, so the last release goes where its press went.
            bool overlay = owner_ == Owner::Overlay;
            held_ &= ~(1u << (e.button.button & 31));
            if (held_ == 0) owner_ = Owner::None;
            return overlay;
        }
        case SDL_MOUSEMOTION:
            if (owner_ != Owner::None) return owner_ == Owner::Overlay;
            return Over(float(e.motion.x), float(e.motion.y));
        case SDL_MOUSEWHEEL:
            return imguiWantsMouse;
        default:
            return false;
    }
}

}  // namespace engine
