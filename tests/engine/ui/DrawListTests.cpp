/*
 * Checks the list of UI items that canvases hand to the renderer: which elements are in it, in
 * what order, and with what colour, screen corners and scale. The tests build a scene in a
 * UiWorld, run frames with Tick, then read the CanvasRegistry and the frame summary of the
 * RenderModule. The last test guards the reuse of items between frames: after each change it
 * compares the kept list with one built from scratch and checks how many canvases were rebuilt.
 * Fitting a rectangle to the screen's safe area is covered as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "UiFixture.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

using namespace engine;
using ui_test::UiWorld;

TEST(UIDrawList, CountsVisibleElementsInTheFrameSummary) {
    UiWorld u;
    Canvas* canvas = u.MakeCanvas("Canvas");
    Image* panel = u.Box("Panel", canvas->transform(), 0, 0, 500, 500);
    u.Box("Icon", panel->transform(), 0, 0, 50, 50);
    auto* label = ui::CreateUIObject("Label", panel->transform())->gameObject()->AddComponent<Text>();
    label->text = "Level 3";
    Image* hidden = u.Box("Hidden", canvas->transform(), 0, 0, 50, 50);
    hidden->SetAlpha(0);
    Image* off = u.Box("Off", canvas->transform(), 0, 0, 50, 50);
    off->gameObject()->SetActive(false);
    u.Box("Disabled", canvas->transform(), 0, 0, 50, 50)->SetEnabled(false);

    u.Tick();
    const FrameSummary& summary = RenderModule::Of(u.tw.world).summary();
    // Panel, Icon and Label count; an element with alpha 0, on an inactive object or disabled does
    // not.
    EXPECT_EQ(summary.uiElementsDrawn, 3);

    // A group at alpha 0 hides everything below it; one at 0.5 only fades it.
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    u.Tick();
    EXPECT_EQ(RenderModule::Of(u.tw.world).summary().uiElementsDrawn, 0);
    group->alpha = 0.5f;
    u.Tick();
    const auto& items = ui::CanvasRegistry::Of(u.tw.world).drawList();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].graphic, panel);  // back to front: parent, then children in order
    EXPECT_EQ(items[2].graphic, label);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    canvas->SetEnabled(false);
    u.Tick();
    EXPECT_EQ(RenderModule::Of(u.tw.world).summary().uiElementsDrawn, 0);
}

TEST(UIDrawList, CornersAreScreenPixelsAndCanvasesDrawInSortingOrder) {
    UiWorld u;
    // Half of the 1080 x 1920 the canvases are laid out for, so canvas units turn into pixels at
    // 0.5.
    Screen::Of(u.tw.world).SetSize(540, 960);
    // Made first but with the higher order, so creation order cannot pass for sorting order.
    Canvas* top = u.MakeCanvas("Top", 2);
    Canvas* bottom = u.MakeCanvas("Bottom", 1);
    Image* a = u.Box("A", top->transform(), 100, 200, 300, 400);
    Image* b = u.Box("B", bottom->transform(), 0, 0, 10, 10);
    u.Tick();
    const auto& items = ui::CanvasRegistry::Of(u.tw.world).drawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].graphic, b);
    EXPECT_EQ(items[1].graphic, a);
    // Canvas position (100, 200) times 0.5. The opposite corner is (100 + 300, 200 + 400) times
    // 0.5, which gives (200, 300).
    EXPECT_EQ(items[1].corners[0], Vector3(50, 100, 0));
    EXPECT_EQ(items[1].corners[2], Vector3(200, 300, 0));
    EXPECT_FLOAT_EQ(items[1].scale, 0.5f);
}

TEST(SafeArea, FitsItsRectToTheScreensSafeArea) {
    UiWorld u;
    Canvas* canvas = u.MakeCanvas("Canvas");
    RectTransform* area = ui::CreateUIObject("SafeArea", canvas->transform());
    area->gameObject()->AddComponent<SafeArea>();
    EXPECT_EQ(area->rect().size(), Vector2(1080, 1920));  // the whole window on a desktop

    // Position, then size: it covers y 60 to 60 + 1740 = 1800, so 60 pixels are left out at the
    // bottom and 120 at the top.
    Screen::Of(u.tw.world).SetSafeArea({0, 60, 1080, 1740});  // a notch on top, a bar below
    u.Tick();
    Vector3 c[4];
    area->GetWorldCorners(c);
    EXPECT_NEAR(c[0].y, 60, 1e-3f);
    EXPECT_NEAR(c[2].y, 1800, 1e-3f);
    EXPECT_NEAR(c[2].x, 1080, 1e-3f);

    Screen::Of(u.tw.world).SetSafeArea({0, 0, -5, 0});  // nonsense from a backend: the whole screen
    u.Tick();
    EXPECT_EQ(area->rect().size(), Vector2(1080, 1920));
}

namespace {

// Item for item, the floats bit for bit.
void ExpectSameItems(const std::vector<ui::UIDrawItem>& kept, const std::vector<ui::UIDrawItem>& fresh) {
    // Must come first, because the loop indexes both lists by the size of kept. A failure here
    // leaves this helper but not the test that called it.
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        EXPECT_EQ(kept[i].graphic, fresh[i].graphic);
        EXPECT_EQ(kept[i].canvas, fresh[i].canvas);
        // memcmp compares the bits: 0.0f and -0.0f differ here though == calls them equal, and
        // identical NaN patterns match.
        EXPECT_EQ(std::memcmp(&kept[i].color, &fresh[i].color, sizeof(Color)), 0);
        EXPECT_EQ(std::memcmp(kept[i].corners.data(), fresh[i].corners.data(), sizeof(kept[i].corners)), 0);
        EXPECT_EQ(std::memcmp(&kept[i].scale, &fresh[i].scale, sizeof(float)), 0);
        EXPECT_EQ(kept[i].worldSpace, fresh[i].worldSpace);
    }
}

// Two screen canvases, one with a nested canvas of its own sorting, and a world-space one.
struct KeptListScene {
    // Holds the world that the pointers below refer into; the constructor body sets them.
    UiWorld u;
    Canvas* hud;
    Canvas* popup;
    Canvas* badge;
    Canvas* sign;
    Image* panel;
    Image* icon;
    Image* bar;
    Image* back;
    Text* label;
    CanvasGroup* group;
    RectTransform* area;

    KeptListScene() {
        hud = u.MakeCanvas("Hud", 0);
        panel = u.Box("Panel", hud->transform(), 100, 100, 600, 400);
        group = panel->gameObject()->AddComponent<CanvasGroup>();
        icon = u.Box("Icon", panel->transform(), 10, 10, 50, 50);
        label = ui::CreateUIObject("Label", panel->transform())->gameObject()->AddComponent<Text>();
        label->text = "Level 3";
        bar = u.Box("Bar", hud->transform(), 0, 1800, 1080, 40);
        area = ui::CreateUIObject("SafeArea", hud->transform());
        area->gameObject()->AddComponent<SafeArea>();
        // Gives the safe area something to draw, so a change of that area shows up in the items of
        // hud.
        u.Box("Notch", area, 0, 0, 1080, 30);

        popup = u.MakeCanvas("Popup", 1);
        back = u.Box("Back", popup->transform(), 40, 40, 1000, 1000);
        badge = u.MakeCanvas("Badge", 5, back->transform());
        // Nested under back yet sorted by itself, so it has its own place in the draw order.
        // Because it is placed inside popup, some changes there rebuild it too.
        badge->overrideSorting = true;
        u.Box("Star", badge->transform(), 0, 0, 64, 64);

        sign = u.MakeCanvas("Sign", 0);
        sign->renderMode = CanvasRenderMode::WorldSpace;
        sign->rectTransform()->SetPosition({3, 0, 20});
        u.Box("Board", sign->transform(), 0, 0, 2, 1);
    }
};

}  // namespace

TEST(UIDrawList, KeptPartsEqualABuildFromScratchUnderEveryKindOfChange) {
    KeptListScene s;
    ui::CanvasRegistry& registry = ui::CanvasRegistry::Of(s.u.tw.world);
    auto sprite = std::make_shared<Sprite>();
    // Set by the "element added" change and used by "element destroyed", so these two must keep
    // their order.
    GameObject* added = nullptr;
    constexpr int kAll = -1;
    struct Change {
        const char* what;
        std::function<void()> apply;
        int rebuilt;  // canvases built again, kAll for every one
    };
    // The changes build on one another: each starts from the state the earlier ones left, so
    // inserting, removing or reordering one can alter the counts expected after it. The group, for
    // one, is set to alpha 0 and then disabled, which makes the panel's content visible again for
    // the steps that follow. Moving bar rebuilds three canvases: hud, which loses it, popup, which
    // gains it, and the nested badge. A text change rebuilds none, because an item refers to its
    // graphic and the renderer reads the text from there.
    const Change changes[] = {
        {"nothing", [] {}, 0},
        {"size of an element", [&] { s.icon->rectTransform()->SetSizeDelta({70, 20}); }, 1},
        {"anchors of a parent", [&] { s.panel->rectTransform()->SetAnchors({0.1f, 0.1f}, {0.5f, 0.3f}); }, 1},
        {"pivot", [&] { s.icon->rectTransform()->SetPivot({0.5f, 1}); }, 1},
        {"anchored position", [&] { s.icon->rectTransform()->SetAnchoredPosition({30, 5}); }, 1},
        {"position written from outside", [&] { s.icon->transform()->SetLocalPosition({1, 2, 0}); }, 1},
        {"scale of an ancestor", [&] { s.panel->transform()->SetLocalScale({2, 2, 1}); }, 1},
        {"rotation", [&] { s.icon->transform()->SetLocalEulerAngles({0, 0, 30}); }, 1},
        {"colour", [&] { s.icon->color = Color(1, 0, 0, 0.75f); }, 1},
        {"colour to transparent", [&] { s.icon->SetAlpha(0); }, 1},
        {"colour back", [&] { s.icon->SetAlpha(1); }, 1},
        {"sprite", [&] { s.icon->sprite = sprite; }, 1},
        {"graphic disabled", [&] { s.bar->SetEnabled(false); }, 1},
        {"graphic enabled", [&] { s.bar->SetEnabled(true); }, 1},
        {"text, which the renderer reads itself", [&] { s.label->text = "Level 4"; }, 0},
        {"group alpha", [&] { s.group->alpha = 0.5f; }, 1},
        {"group alpha to zero", [&] { s.group->alpha = 0; }, 1},
        {"group disabled", [&] { s.group->SetEnabled(false); }, 1},
        {"object inactive", [&] { s.icon->gameObject()->SetActive(false); }, 1},
        {"object active", [&] { s.icon->gameObject()->SetActive(true); }, 1},
        {"parent inactive", [&] { s.panel->gameObject()->SetActive(false); }, 1},
        {"parent active", [&] { s.panel->gameObject()->SetActive(true); }, 1},
        {"sibling order", [&] { s.icon->transform()->SetAsLastSibling(); }, 1},
        // The nested canvas keys the rectangles it is placed in: a change there builds it too.
        {"moved to another canvas", [&] { s.bar->transform()->SetParent(s.popup->transform(), false); }, 3},
        {"element added", [&] { added = s.u.Box("Added", s.back->transform(), 5, 5, 5, 5)->gameObject(); }, 2},
        {"element destroyed", [&] { s.u.tw.world.DestroyImmediate(added); }, 2},
        {"nested canvas moved", [&] { s.badge->rectTransform()->SetAnchoredPosition({200, 0}); }, 2},
        {"scaler", [&] { s.hud->GetComponent<CanvasScaler>()->referenceResolution = {540, 960}; }, 1},
        {"screen size", [&] { Screen::Of(s.u.tw.world).SetSize(720, 1600); }, kAll},
        {"safe area", [&] { Screen::Of(s.u.tw.world).SetSafeArea({0, 50, 720, 1500}); }, 1},
        {"world-space canvas moved", [&] { s.sign->transform()->SetPosition({0, 1, 20}); }, 1},
        {"render mode", [&] { s.hud->renderMode = CanvasRenderMode::WorldSpace; }, 1},
        {"render mode back", [&] { s.hud->renderMode = CanvasRenderMode::ScreenSpaceOverlay; }, 1},
        {"sorting order", [&] { s.popup->sortingOrder = -1; }, kAll},
        {"override sorting", [&] { s.badge->overrideSorting = false; }, kAll},
        {"canvas disabled", [&] { s.popup->SetEnabled(false); }, kAll},
        {"canvas enabled", [&] { s.popup->SetEnabled(true); }, kAll},
    };
    // Settles the scene before anything is counted; otherwise the first case, "nothing", would see
    // rebuilds.
    s.u.Tick(2);  // the safe area fits itself in the first update
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        // The changed frame, then one with nothing changed: both as a build from scratch gives.
        for (int frame = 0; frame < 2; ++frame) {
            s.u.Tick();
            const FrameSummary& summary = RenderModule::Of(s.u.tw.world).summary();
            std::vector<ui::UIDrawItem> fresh;
            // Built from the same canvas order after the frame, so a difference means that a kept
            // part went stale. The return value is the number of draw calls.
            int calls = ui::BuildDrawList(registry.drawOrder(), fresh);
            ExpectSameItems(registry.drawList(), fresh);
            EXPECT_EQ(summary.uiElementsDrawn, static_cast<int>(fresh.size()));
            EXPECT_EQ(summary.uiDrawCalls, calls);
            // The second frame must rebuild nothing. For kAll the count is read after the change,
            // because a nested canvas that gives up its own sorting drops out of the order.
            int expected = frame == 1 ? 0 : c.rebuilt == kAll ? static_cast<int>(registry.drawOrder().size()) : c.rebuilt;
            EXPECT_EQ(registry.canvasesRebuilt(), expected) << "frame " << frame;
        }
    }
}
