#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/RenderModule.h"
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
    Screen::Of(u.tw.world).SetSize(540, 960);
    Canvas* top = u.MakeCanvas("Top", 2);
    Canvas* bottom = u.MakeCanvas("Bottom", 1);
    Image* a = u.Box("A", top->transform(), 100, 200, 300, 400);
    Image* b = u.Box("B", bottom->transform(), 0, 0, 10, 10);
    u.Tick();
    const auto& items = ui::CanvasRegistry::Of(u.tw.world).drawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].graphic, b);
    EXPECT_EQ(items[1].graphic, a);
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
