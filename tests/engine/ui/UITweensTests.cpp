/*
 * Runs UI tweens on a small canvas and checks the values they write, how killing or destroying a
 * target ends them, and what a null target does. Toast supplies the objects, and the tests tick
 * its world to advance the tweens.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

using namespace engine;
using ui_test::UiWorld;

namespace {
// The UiWorld base is built first and the members in declaration order, so canvas must stay above
// panel, and panel above group and text.
struct Toast : UiWorld {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = ui::CreateUIObject("Panel", canvas->transform());
    CanvasGroup* group = panel->gameObject()->AddComponent<CanvasGroup>();
    Text* text = ui::CreateUIObject("Text", panel)->gameObject()->AddComponent<Text>();
    TweenManager& tweens = tw.world.Module<TweenManager>();
};
}  // namespace

TEST(UITweens, DriveTheirPropertyToTheEndValue) {
    Toast t;
    t.group->alpha = 0;
    t.panel->SetAnchoredPosition({0, -250});
    t.text->color = Color::Black();
    ui::FadeAlpha(t.group, 1, 0.1f).SetEase(Ease::Linear);
    ui::MoveAnchored(t.panel, {0, 0}, 2).SetEase(Ease::Linear);
    ui::TweenCharacterSpacing(t.text, 10, 1).SetEase(Ease::Linear);
    ui::FadeAlpha(t.text, 0.5f, 1).SetEase(Ease::Linear);
    t.Tick(3);  // 0.05 s
    // With linear easing, progress is time over duration: 0.05 / 0.1 is half for the group, while
    // 0.05 / 2 = 0.025 puts the panel at -243.75.
    EXPECT_NEAR(t.group->alpha, 0.5f, 1e-3f);
    EXPECT_NEAR(t.panel->anchoredPosition().y, -250 + 250 * 0.025f, 1e-2f);
    EXPECT_NEAR(t.text->characterSpacing, 0.5f, 1e-3f);
    EXPECT_NEAR(t.text->color.a, 1 - 0.5f * 0.05f, 1e-3f);
    EXPECT_EQ(t.text->color.r, 0);  // the alpha fade leaves the colour alone
    t.tw.TickSeconds(2.1f);
    EXPECT_FLOAT_EQ(t.group->alpha, 1);
    EXPECT_EQ(t.panel->anchoredPosition(), Vector2(0, 0));
    EXPECT_FLOAT_EQ(t.text->characterSpacing, 10);
    EXPECT_FLOAT_EQ(t.text->color.a, 0.5f);
}

TEST(UITweens, AreKilledByTheirTargetAndEndWithIt) {
    Toast t;
    t.group->alpha = 0;
    Tween fade = ui::FadeAlpha(t.group, 1, 1);
    Tween move = ui::MoveAnchored(t.panel, {0, 500}, 1);
    Tween colour = ui::TweenColor(t.text, Color::Clear(), 1);
    t.Tick(2);
    EXPECT_EQ(t.tweens.Kill(t.group), 1);
    EXPECT_FALSE(fade.IsActive());
    float alpha = t.group->alpha;
    t.Tick(2);
    EXPECT_EQ(t.group->alpha, alpha);
    EXPECT_TRUE(t.tweens.IsTweening(t.panel));  // a rect tween is found by its transform

    t.tw.world.DestroyImmediate(t.panel->gameObject());  // takes the text along
    t.Tick(2);
    // The group, panel and text pointers must not be used from here on; the Tween handles can
    // still be asked.
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(colour.IsActive());
}

TEST(UITweens, ANullTargetWarnsAndDoesNothing) {
    Toast t;
    // The cast picks the overload, as FadeAlpha also accepts a Text.
    Tween none = ui::FadeAlpha(static_cast<CanvasGroup*>(nullptr), 1, 1);
    EXPECT_FALSE(none.IsActive());
    none.Kill();
    EXPECT_TRUE(t.tw.log.Contains(LogType::Warning, "FadeAlpha: no target"));
}
