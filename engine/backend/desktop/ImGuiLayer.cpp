#include "engine/backend/desktop/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

namespace engine {

ImGuiLayer::~ImGuiLayer() {
    if (!ImGui::GetCurrentContext()) return;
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
    sdlReady_ = ImGui_ImplSDL2_InitForOpenGL(window_, context);
    glReady_ = sdlReady_ && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!glReady_) return false;
    SDL_SetEventFilter(&ImGuiLayer::Filter, this);
    return true;
}

int ImGuiLayer::Filter(void* /*self*/, SDL_Event* event) {
    ImGui_ImplSDL2_ProcessEvent(event);
    switch (event->type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            // Decided on the last frame's hover and press ownership, which is what the user saw.
            return ImGui::GetIO().WantCaptureMouse ? 0 : 1;
        default:
            return 1;
    }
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
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
