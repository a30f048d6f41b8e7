/*
 * Checks how the router shares pointer events between an ImGui overlay and the game beneath it.
 * The fixture draws one window in a headless ImGui context and lets the router remember its
 * rectangle. The tests then send made-up SDL events through Takes, where true means the event is
 * the overlay's. Order matters, since the answer to a move or release depends on the presses
 * before it. The code is built only when PELLORA_HAS_IMGUI is defined.
 */
#ifdef PELLORA_HAS_IMGUI
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <vector>

#include "engine/backend/desktop/ImGuiLayer.h"

using engine::ImGuiPointerRouter;

namespace {

SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x, e.button.y = y;
    return e;
}
SDL_Event Down(int x, int y, Uint8 button = SDL_BUTTON_LEFT) { return Button(SDL_MOUSEBUTTONDOWN, x, y, button); }
SDL_Event Up(int x, int y, Uint8 button = SDL_BUTTON_LEFT) { return Button(SDL_MOUSEBUTTONUP, x, y, button); }
SDL_Event Move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x, e.motion.y = y;
    return e;
}

// A headless ImGui frame (no backend, nothing drawn) with one window at (10, 10), 200 x 100.
struct ImGuiFrame : ::testing::Test {
    ImGuiFrame() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {540, 960};
        unsigned char* pixels;
        int w, h;
        // Asked for only because it builds the font atlas, which NewFrame requires; the pixels are
        // dropped.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~ImGuiFrame() override { ImGui::DestroyContext(); }

    void DrawWindow(bool collapsed) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({10, 10});
        ImGui::SetNextWindowSize({200, 100});
        ImGui::SetNextWindowCollapsed(collapsed);
        ImGui::Begin("Overlay");
        ImGui::Text("state");
        ImGui::End();
        ImGui::Render();
        // The router knows only the windows of the last frame it was shown, so this has to follow
        // each drawing.
        router.RememberWindows();
    }

    ImGuiPointerRouter router;
};

}  // namespace

TEST_F(ImGuiFrame, PressesOnTheOverlayStayOffTheGameAndDragsFromTheGameStayTheGames) {
    struct Step {
        SDL_Event event;
        bool overlay;
        bool imguiWantsMouse = false;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The window spans (10, 10) to (210, 110), so (50, 50) is on the overlay and (400, 800) is
    // over the game.
    const Case cases[] = {
        {"a click on the overlay", {{Down(50, 50), true}, {Up(50, 50), true}}},
        {"a drag from the overlay out over the game",
         {{Down(50, 50), true}, {Move(400, 800), true}, {Up(400, 800), true}, {Down(400, 800), false}}},
        {"a drag from the game across the overlay",
         {{Down(400, 800), false}, {Move(50, 50), false}, {Up(50, 50), false}, {Down(50, 50), true}}},
        {"hovering", {{Move(50, 50), true}, {Move(400, 800), false}}},
        {"a second button on the overlay during a game press",
         {{Down(400, 800), false},
          {Down(50, 50, SDL_BUTTON_RIGHT), false},
          {Up(400, 800), false},
          {Up(50, 50, SDL_BUTTON_RIGHT), false},
          {Down(50, 50), true}}},
        {"an open popup takes a press anywhere", {{Down(400, 800), true, true}, {Up(400, 800), true}}},
        {"a release whose press was never seen", {{Up(50, 50), false}}},
    };
    DrawWindow(false);
    for (const Case& c : cases) {
        // Copying the router keeps the remembered window and starts each case with no button down.
        ImGuiPointerRouter fresh = router;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            EXPECT_EQ(fresh.Takes(s.event, s.imguiWantsMouse), s.overlay) << c.name << ", step " << i;
        }
    }
}

TEST_F(ImGuiFrame, ACollapsedOverlayCoversOnlyItsTitleBar) {
    DrawWindow(true);
    EXPECT_TRUE(router.Takes(Down(50, 15), false));
    // Lets go of the pointer first, so the next press is judged by its place alone. At y = 90 it
    // would hit the open window, which reaches down to 110, but not the folded one.
    EXPECT_TRUE(router.Takes(Up(50, 15), false));
    EXPECT_FALSE(router.Takes(Down(50, 90), false)) << "where the folded body would be is the game's";
}
#endif  // PELLORA_HAS_IMGUI
