/*
 * Loads a window written as JSON, then checks its layout in pixels and that a tap on its button
 * calls a component's method by name. The template goes through Content and is instantiated, and
 * its objects are found by path. WonWindow is the click target, and its static counter shows
 * whether the call arrived.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;
using ui_test::UiWorld;

namespace {
struct WonWindow : Component {
    ENGINE_OBJECT(WonWindow, Component, "tests.ui.WonWindow")
public:
    // Static because the template creates the instance; the count outlives the test's world, so
    // the test resets it before tapping.
    static inline int nextPresses = 0;
    // The name given here is what the template's onClick entry refers to, so the two strings must
    // agree.
    void Describe(FieldVisitor& v) override { v.Method<&WonWindow::_NextButton>("_NextButton"); }
    void _NextButton() { ++nextPresses; }
};
}  // namespace
ENGINE_REGISTER(WonWindow)

TEST(UiTemplate, AWindowAuthoredAsDataLaysOutAndCallsItsClickTarget) {
    UiWorld u;
    Screen::Of(u.tw.world).SetSize(540, 960);
    auto node = nlohmann::json::parse(R"({
        "name": "GameWonWindow", "transformType": "engine.RectTransform",
        "components": [
            {"type": "engine.Canvas", "fields": {"sortingOrder": 3}},
            {"type": "engine.CanvasScaler", "fields": {"referenceResolution": [1080, 1920]}},
            {"type": "engine.CanvasGroup", "fields": {"alpha": 1, "blocksRaycasts": true}},
            {"type": "tests.ui.WonWindow"}
        ],
        "children": [{
            "name": "Next", "transformType": "engine.RectTransform",
            "transform": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                          "sizeDelta": [400, 160], "anchoredPosition": [0, 120]},
            "components": [
                {"type": "engine.Image", "fields": {"color": [0.2, 0.8, 0.3, 1]}},
                {"type": "engine.Button", "fields": {"onClick": [{"ref": "", "method": "_NextButton"}]}}
            ],
            "children": [{
                "name": "Label", "transformType": "engine.RectTransform",
                "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                "components": [{"type": "engine.Text", "fields": {
                    "text": "Next", "fontSize": 64, "alignment": "MiddleCenter", "characterSpacing": 4,
                    "raycastTarget": false}}]
            }]
        }]
    })");
    auto tmpl = Content::Of(u.tw.world).AddTemplate("prefabs/GameWonWindow.json", node);
    // On failure this shows the last logged message; the empty check is needed because back()
    // requires an entry.
    ASSERT_TRUE(tmpl) << (u.tw.log.entries.empty() ? "" : u.tw.log.entries.back().message);
    GameObject* window = tmpl->Instantiate();
    ASSERT_NE(window, nullptr);

    RectTransform* next = ui::AsRect(window->transform()->Find("Next"));
    ASSERT_NE(next, nullptr);
    Vector3 c[4];
    next->GetWorldCorners(c);  // half-size screen: canvas units are two pixels
    // The anchor is at x = 540 and the button is 400 wide, so its left edge is at 340 units, or
    // 170 pixels. It rises from 120 to 280 units, or 60 to 140 pixels.
    EXPECT_NEAR(c[0].x, 270 - 100, 1e-3f);
    EXPECT_NEAR(c[0].y, 60, 1e-3f);
    EXPECT_NEAR(c[2].y, 140, 1e-3f);
    auto* label = window->transform()->Find("Next/Label")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(label->rectTransform()->rect().size(), Vector2(400, 160));
    EXPECT_EQ(label->characterSpacing, 4);

    WonWindow::nextPresses = 0;
    u.Tap({270, 100});  // on the label, which lets the pointer through to the button
    EXPECT_EQ(WonWindow::nextPresses, 1);
    // This point is above the button's top edge at 140, so the count must stay at 1.
    u.Tap({270, 400});
    EXPECT_EQ(WonWindow::nextPresses, 1);
}
