/*
 * Runs ImGui without a window or renderer to test two things: the inspector's field rows, and the
 * router that decides whether a pointer event belongs to the overlay or to the game. Inspector
 * tests pass a drawing callback to Frame or ClickLastRow, which set the mouse in ImGuiIO and hand
 * back whether the callback reported a change. Router tests call DrawWindow first, so that the
 * router knows where the window lies, and then feed it SDL events one by one. All of it is built
 * only when PELLORA_HAS_IMGUI is defined.
 */
#ifdef PELLORA_HAS_IMGUI
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <functional>
#include <vector>

#include "engine/backend/desktop/ImGuiInspector.h"
#include "engine/backend/desktop/ImGuiLayer.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/content/ContentTestTypes.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Fills in just what a press or release needs; everything else in the event stays zero.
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
        // With no file name ImGui neither loads nor saves window settings, so one run cannot move
        // the windows of the next.
        io.IniFilename = nullptr;
        // ImGui needs a display size before its first frame. This one also leaves room outside the
        // window for the points that stand for the game, such as (400, 800).
        io.DisplaySize = {540, 960};
        unsigned char* pixels;
        int w, h;
        // NewFrame needs a built font atlas, and with no renderer to ask for it, this call builds
        // it. The pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~ImGuiFrame() override { ImGui::DestroyContext(); }

    void DrawWindow(bool collapsed) {
        ImGui::NewFrame();
        // The SetNextWindow calls apply to the next Begin, so they have to come before it.
        ImGui::SetNextWindowPos({10, 10});
        ImGui::SetNextWindowSize({200, 100});
        ImGui::SetNextWindowCollapsed(collapsed);
        ImGui::Begin("Overlay");
        ImGui::Text("state");
        ImGui::End();
        ImGui::Render();
        // Comes after Render, so the router takes its rectangles from a finished frame.
        router.RememberWindows();
    }

    /// One frame of a window at the origin in which `draw` runs, the left button held or not
    /// at `mouse`; what `draw` returned. `lastItem` is then the rect of the last row drawn.
    bool Frame(const std::function<bool()>& draw, ImVec2 mouse = {-1, -1}, bool down = false) {
        ImGuiIO& io = ImGui::GetIO();
        // NewFrame works out hovering and clicks from these values, so they are set ahead of it.
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({400, 300});
        ImGui::Begin("Inspector");
        bool result = draw();
        // Read before End, while ImGui's last item is still the row that draw made.
        lastItem = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
        ImGui::End();
        ImGui::Render();
        return result;
    }
    /// Lays the rows out, then presses and releases the left button on the last one; whether
    /// any of the three frames reported a change.
    bool ClickLastRow(const std::function<bool()>& draw) {
        // The row's place is known only once it has been drawn, so the first frame runs with the
        // mouse outside the window. Press and release need a frame each, because ImGui sees a
        // click as a change of the button between frames.
        bool changed = Frame(draw);
        ImVec2 at{(lastItem.first.x + lastItem.second.x) / 2, (lastItem.first.y + lastItem.second.y) / 2};
        changed |= Frame(draw, at, true);
        changed |= Frame(draw, at, false);
        return changed;
    }

    ImGuiPointerRouter router;
    std::pair<ImVec2, ImVec2> lastItem;
};

struct Probe : Component {
    ENGINE_OBJECT(Probe, Component, "tests.desktop.InspectorProbe")
public:
    void Describe(FieldVisitor& v) override {
        Super::Describe(v);
        v("flag", flag);
    }
    // Counts the calls, so a test can tell one validation after an edit from none or several.
    void OnValidate() override { ++validations; }
    bool flag = false;
    int validations = 0;
};

struct ProbeAsset : DataAsset {
    ENGINE_OBJECT(ProbeAsset, DataAsset, "tests.desktop.InspectorProbeAsset")
public:
    void Describe(FieldVisitor& v) override {
        Super::Describe(v);
        v("flag", flag);
    }
    bool flag = false;
};

// A plain struct with a Describe of its own and no engine base, which the inspector shows as a
// node with its fields inside.
struct Nested {
    bool on = false;
    void Describe(FieldVisitor& v) { v("on", on); }
};

struct NestedProbe : Component {
    ENGINE_OBJECT(NestedProbe, Component, "tests.desktop.InspectorNestedProbe")
public:
    // Leaves out Super::Describe, so the struct is the only field described and its row is the one
    // ClickLastRow hits.
    void Describe(FieldVisitor& v) override { v("nested", nested); }
    Nested nested;
};

}  // namespace

TEST_F(ImGuiFrame, EveryKindDrawsWithoutChangingAndAnEditInsideAStructCounts) {
    testing_support::TestWorld w;
    GameObject* go = w.world.CreateGameObject("Kinds");
    auto* every = go->AddComponent<content_tests::Everything>();
    every->object = go;
    every->rotation = math::Euler(0, 90, 0);
    every->numbers = {1, 2};
    every->settings = std::make_shared<content_tests::Settings>();
    // Kept for an exact comparison: turning the rotation into angles and back could change its
    // last digits even when nobody edits it.
    const Quaternion turn = every->rotation;
    for (bool editable : {true, false})
        EXPECT_FALSE(Frame([&] { return ImGuiInspector::DrawFields(*every, editable); })) << editable;
    EXPECT_EQ(every->rotation, turn) << "drawing a rotation does not round it through its angles";
    EXPECT_EQ(every->numbers, (std::vector<int>{1, 2}));

    // The first click opens the struct's node, the second edits the field inside it.
    auto* probe = go->AddComponent<NestedProbe>();
    // While the node is closed it is the last row, and opening it is no edit. Once it is open, the
    // field inside is the last row, so the same call now reaches the checkbox.
    EXPECT_FALSE(ClickLastRow([&] { return ImGuiInspector::DrawComponentFields(*probe); }));
    EXPECT_TRUE(ClickLastRow([&] { return ImGuiInspector::DrawComponentFields(*probe); }));
    EXPECT_TRUE(probe->nested.on);
}

TEST_F(ImGuiFrame, AClickEditsAComponentsFieldWhichThenValidatesAndLeavesAnAssetAlone) {
    testing_support::TestWorld w;
    Probe* probe = w.world.CreateGameObject("Probe")->AddComponent<Probe>();
    // The count is taken here so that only calls caused by the click matter, not those made while
    // the component was added.
    int before = probe->validations;
    EXPECT_TRUE(ClickLastRow([&] { return ImGuiInspector::DrawComponentFields(*probe); }));
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->validations, before + 1) << "validated once, after the edit";
    Frame([&] { return ImGuiInspector::DrawComponentFields(*probe); });
    EXPECT_EQ(probe->validations, before + 1) << "drawing alone changes nothing";

    // Shared tuning keeps its invariants: its rows only show.
    ProbeAsset asset;
    EXPECT_FALSE(ClickLastRow([&] { return ImGuiInspector::DrawFields(asset, false); }));
    EXPECT_FALSE(asset.flag);
}

// The first press decides who owns the pointer, and that holds until every button is up again,
// wherever the pointer goes meanwhile.
TEST_F(ImGuiFrame, PressesOnTheOverlayStayOffTheGameAndDragsFromTheGameStayTheGames) {
    struct Step {
        SDL_Event event;
        bool overlay;
        // Stands for ImGui asking for the mouse, as with an open popup: a press at (400, 800) is
        // then the overlay's although no window lies there.
        bool imguiWantsMouse = false;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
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
        // Each case starts from a copy that knows the window but has no button held, so a press
        // left open in one case cannot reach the next.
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
    // The release ends the overlay's hold on the pointer; without it the press below would still
    // count as part of the same gesture.
    EXPECT_TRUE(router.Takes(Up(50, 15), false));
    EXPECT_FALSE(router.Takes(Down(50, 90), false)) << "where the folded body would be is the game's";
}
#endif  // PELLORA_HAS_IMGUI
