/*
 * Checks how canvases fit the screen or a camera and how rectangles below them are placed. Tests
 * build a UiWorld, put rectangles under a canvas, change a setting and check rect() and
 * GetWorldCorners(). The first is in canvas units around the pivot, the second in world space,
 * which equals screen pixels on an overlay canvas. Reads mostly follow writes with no frame
 * between, so the read itself has to bring the layout up to date.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace engine;
using ui_test::UiWorld;

namespace {

// Corners run lower left, upper left, upper right, so index 1 shares its x with corner 0 and its y
// with corner 2; checking it catches a changed order that the two opposite corners alone could
// miss.
void ExpectCorners(RectTransform* rt, Vector2 lowerLeft, Vector2 upperRight) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, lowerLeft.x, 1e-3f);
    EXPECT_NEAR(c[0].y, lowerLeft.y, 1e-3f);
    EXPECT_NEAR(c[2].x, upperRight.x, 1e-3f);
    EXPECT_NEAR(c[2].y, upperRight.y, 1e-3f);
    EXPECT_NEAR(c[1].x, lowerLeft.x, 1e-3f);
    EXPECT_NEAR(c[1].y, upperRight.y, 1e-3f);
}

// Between anchors on opposite corners the size delta is added to the parent's size, so zero makes
// the rect match its parent and a negative value insets it.
RectTransform* Stretch(const char* name, Transform* parent) {
    RectTransform* rt = ui::CreateUIObject(name, parent);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return rt;
}

}  // namespace

struct ScalingCase {
    int screenW, screenH;
    CanvasScaleMode mode;
    float match;
    float canvasW, canvasH;
};

TEST(CanvasScaling, FullStretchRectsTakeTheCanvasSizeInReferenceUnits) {
    // Matching width gives 540 / 1080 = 0.5 pixels per unit, hence 960 / 0.5 = 1920 units of
    // height. Matching height on 1080 x 2340 gives 2340 / 1920 = 1.21875, hence about 886 units of
    // width. At 0.5 the ratios 2 and 1 blend to their geometric mean, the square root of 2, not to
    // 1.5.
    const ScalingCase cases[] = {
        {540, 960, CanvasScaleMode::ScaleWithScreenSize, 0, 1080, 1920},
        {1080, 1920, CanvasScaleMode::ScaleWithScreenSize, 0, 1080, 1920},
        {1080, 2340, CanvasScaleMode::ScaleWithScreenSize, 0, 1080, 2340},   // tall phone, width matched
        {1080, 2340, CanvasScaleMode::ScaleWithScreenSize, 1, 1080 * 1920.0f / 2340, 1920},
        {2160, 1920, CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1080 * 2 / std::sqrt(2.0f), 1920 / std::sqrt(2.0f)},
        {720, 1280, CanvasScaleMode::ConstantPixelSize, 0, 720, 1280},
    };
    for (const ScalingCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.screenW << "x" << k.screenH << " match " << k.match);
        UiWorld u;
        Screen::Of(u.tw.world).SetSize(k.screenW, k.screenH);
        Canvas* canvas = u.MakeCanvas("Canvas");
        auto* scaler = canvas->GetComponent<CanvasScaler>();
        scaler->uiScaleMode = k.mode;
        scaler->matchWidthOrHeight = k.match;
        RectTransform* full = Stretch("Full", canvas->transform());
        EXPECT_NEAR(full->rect().width, k.canvasW, 1e-2f);
        EXPECT_NEAR(full->rect().height, k.canvasH, 1e-2f);
        // On screen it still covers the whole screen.
        ExpectCorners(full, {0, 0}, {static_cast<float>(k.screenW), static_cast<float>(k.screenH)});
    }
}

TEST(CanvasScaling, AScreenResizeReachesRectsBelowTheCanvas) {
    UiWorld u;
    Canvas* canvas = u.MakeCanvas("Canvas");
    RectTransform* panel = Stretch("Panel", canvas->transform());
    panel->SetSizeDelta({-100, -100});  // 50 units in from every edge
    RectTransform* child = Stretch("Child", panel);
    EXPECT_FLOAT_EQ(child->rect().width, 980);

    // The width ratio stays 1, so only the height grows: 2340 - 100 = 2240 units, from 50 to 2290.
    // The new size has to pass through canvas and panel to reach the child.
    Screen::Of(u.tw.world).SetSize(1080, 2340);
    EXPECT_FLOAT_EQ(child->rect().height, 2240);
    ExpectCorners(child, {50, 50}, {1030, 2290});
    // The world position alone (no rect read) is current after a frame.
    Screen::Of(u.tw.world).SetSize(540, 960);
    u.Tick();
    // The child's pivot is mid-screen, at 960 / 2 = 480 pixels. Calling rect() first could refresh
    // the layout and hide whether the frame did it.
    EXPECT_NEAR(child->position().y, 480, 1e-3f);
}

TEST(RectLayout, AnchorsPivotAndAnchoredPositionPlaceTheRect) {
    UiWorld u;
    Screen::Of(u.tw.world).SetSize(540, 960);  // half scale: 2 canvas units per pixel
    Canvas* canvas = u.MakeCanvas("Canvas");
    RectTransform* rt = ui::CreateUIObject("TopRight", canvas->transform());
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({200, 100});
    rt->SetAnchoredPosition({-20, -40});
    // The pivot lands at (1080 - 20, 1920 - 40) = (1060, 1880) units, or (530, 940) pixels. The
    // rect extends left and down from it, so its lower left is (860, 1780) units, or (430, 890)
    // pixels.
    EXPECT_EQ(rt->rect(), (ui::Rect{-200, -100, 200, 100}));
    ExpectCorners(rt, {(1080 - 220) / 2.0f, (1920 - 140) / 2.0f}, {(1080 - 20) / 2.0f, (1920 - 40) / 2.0f});

    // Moving the pivot keeps the anchored position: the rectangle moves around it.
    rt->SetPivot({0, 0});
    // The same point (530, 940) is now the lower left corner, so the rect reaches (630, 990), past
    // the 540 x 960 screen, and is not clamped.
    ExpectCorners(rt, {(1080 - 20) / 2.0f, (1920 - 40) / 2.0f}, {(1080 + 180) / 2.0f, (1920 + 60) / 2.0f});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-20, -40));
}

TEST(RectLayout, PositionsWrittenThroughTheTransformBecomeTheAnchoredPosition) {
    UiWorld u;
    Canvas* canvas = u.MakeCanvas("Canvas");
    RectTransform* rt = ui::CreateUIObject("Icon", canvas->transform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPosition({300, 400, 0});  // world = screen pixels on an overlay canvas
    // The anchors sit in the canvas corner at the world origin and one unit is one pixel here;
    // with another anchor or scale the two positions would differ.
    EXPECT_NEAR(rt->anchoredPosition().x, 300, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, 400, 1e-3f);

    rt->SetAnchoredPosition3D({10, 20, 5});
    EXPECT_EQ(rt->localPosition().z, 5);
    EXPECT_EQ(rt->anchoredPosition3D(), Vector3(10, 20, 5));
    EXPECT_NEAR(rt->position().x, 10, 1e-3f);
}

TEST(RectLayout, ReparentingWithoutWorldPositionKeepsTheAnchoredLayout) {
    UiWorld u;
    Canvas* canvas = u.MakeCanvas("Canvas");
    RectTransform* area = Stretch("Area", canvas->transform());
    area->SetSizeDelta({-200, -400});
    RectTransform* popup = ui::CreateUIObject("Popup");
    popup->SetAnchors({0.5f, 1}, {0.5f, 1});
    popup->SetPivot({0.5f, 1});
    popup->SetSizeDelta({300, 100});
    popup->SetAnchoredPosition({0, -10});

    // Passing false keeps the anchored values and lets the world position change. The area's top
    // edge is at 1920 - 200 = 1720, so the popup's top goes to 1710 and its bottom to 1610.
    popup->SetParent(area, false);
    EXPECT_EQ(popup->anchoredPosition(), Vector2(0, -10));
    ExpectCorners(popup, {540 - 150, 1920 - 200 - 110}, {540 + 150, 1920 - 200 - 10});

    // Keeping the world position instead changes the anchored position to match.
    RectTransform* other = ui::CreateUIObject("Other", canvas->transform());
    other->SetAnchors({0, 0}, {0, 0});
    other->SetPivot({0, 0});
    other->SetAnchoredPosition({0, 0});
    // The pivot is at (540, 1710). The new parent's top centre is at (50, 100), so holding the
    // point still takes an anchored x of 540 - 50 = 490.
    Vector3 before = popup->position();
    popup->SetParent(other, true);
    EXPECT_NEAR(glm::length(popup->position() - before), 0, 1e-3f);
    EXPECT_NEAR(popup->anchoredPosition().x, 540 - 50, 1e-3f);  // from the top-centre anchor of a 100-unit box
}

TEST(RectLayout, CopiesAndSwappedTransformsKeepTheirRectangle) {
    UiWorld u;
    Canvas* canvas = u.MakeCanvas("Canvas");
    RectTransform* rt = ui::CreateUIObject("Panel", canvas->transform());
    // Stretched along the bottom edge only: the width is 1080 - 40 = 1040, while 120 is the height
    // itself, as the anchors have no vertical span.
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetSizeDelta({-40, 120});
    rt->SetAnchoredPosition({0, 200});

    GameObject* copy = u.tw.world.Instantiate(*rt->gameObject(), canvas->transform());
    RectTransform* crt = ui::AsRect(copy->transform());
    ASSERT_NE(crt, nullptr);
    EXPECT_EQ(crt->rect(), rt->rect());
    EXPECT_EQ(crt->anchoredPosition(), Vector2(0, 200));

    // A plain object that gets a UI component becomes a rectangle where it stood.
    GameObject* plain = u.tw.world.CreateGameObject("Plain");
    plain->transform()->SetParent(canvas->transform(), false);
    plain->transform()->SetLocalPosition({12, 34, 0});
    plain->AddComponent<Image>();
    RectTransform* swapped = ui::AsRect(plain->transform());
    ASSERT_NE(swapped, nullptr);
    EXPECT_EQ(swapped->parent(), canvas->transform());
    // The old local position was measured from the canvas pivot; the values agree because the new
    // rect's anchors meet at that same point.
    EXPECT_EQ(swapped->anchoredPosition(), Vector2(12, 34));
}

TEST(RectLayout, CameraCanvasSitsInFrontOfItsCameraAndFillsTheView) {
    UiWorld u;
    GameObject* camObject = u.tw.world.CreateGameObject("UICamera");
    auto* camera = camObject->AddComponent<Camera>();
    camObject->transform()->SetPosition({0, 10, -5});
    Canvas* canvas = u.MakeCanvas("Canvas");
    canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->planeDistance = 100;
    canvas->RefreshLayout();

    RectTransform* rt = canvas->rectTransform();
    EXPECT_NEAR(glm::length(rt->position() - Vector3(0, 10, 95)), 0, 1e-3f);
    // Half of a 60 degree view angle is 30 degrees, so at distance 100 the view is about 115.5
    // world units high, and the 1920 layout units are scaled down to fill it.
    float viewHeight = 2 * 100 * std::tan(30 * math::Deg2Rad);
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[1].y - c[0].y, viewHeight, 1e-2f);
    // Layout units are unchanged by the camera: the rect is still 1080 x 1920.
    EXPECT_NEAR(rt->rect().width, 1080, 1e-3f);
}

// A canvas keeps its fit while nothing it reads changes; each change here must still reach it.
// The reference is a fit made from scratch (the canvas switched off and on) after the change.
// Writes to the canvas' own rectangle or pose are undone by the fit.
TEST(CanvasFit, EveryChangeTheFitReadsReachesTheCanvas) {
    // apply gets what it touches as arguments, because only a lambda without captures converts to
    // a plain function pointer. undone marks writes that the fit overrides, where the result must
    // equal the state before the change.
    struct Change {
        const char* name;
        void (*apply)(Canvas& canvas, Camera& camera, Camera& other, Transform& rig);
        bool undone = false;
    };
    const Change changes[] = {
        {"camera moves", [](Canvas&, Camera& c, Camera&, Transform&) { c.transform()->SetPosition({3, 4, 5}); }},
        {"camera turns", [](Canvas&, Camera& c, Camera&, Transform&) { c.transform()->SetEulerAngles({0, 30, 0}); }},
        {"camera's parent moves", [](Canvas&, Camera&, Camera&, Transform& rig) { rig.SetPosition({-7, 0, 2}); }},
        {"field of view", [](Canvas&, Camera& c, Camera&, Transform&) { c.SetFieldOfView(40); }},
        {"orthographic", [](Canvas&, Camera& c, Camera&, Transform&) { c.SetOrthographic(true); }},
        {"orthographic size", [](Canvas&, Camera& c, Camera&, Transform&) {
             c.SetOrthographic(true);
             c.transform()->SetPosition({0, 0, 1});
             c.SetOrthographicSize(9);
         }},
        {"camera switched off", [](Canvas&, Camera& c, Camera&, Transform&) { c.SetEnabled(false); }},
        {"another camera", [](Canvas& k, Camera&, Camera& o, Transform&) { k.worldCamera = &o; }},
        {"plane distance", [](Canvas& k, Camera&, Camera&, Transform&) { k.planeDistance = 30; }},
        {"overlay mode", [](Canvas& k, Camera&, Camera&, Transform&) { k.renderMode = CanvasRenderMode::ScreenSpaceOverlay; }},
        {"scaler match", [](Canvas& k, Camera&, Camera&, Transform&) {
             // Matching height gives 1170 / 1920 = 0.609 pixels per unit, so the canvas becomes
             // about 886 x 1920 units instead of 1080 x 2340.
             k.GetComponent<CanvasScaler>()->matchWidthOrHeight = 1;
         }},
        {"scaler reference", [](Canvas& k, Camera&, Camera&, Transform&) {
             k.GetComponent<CanvasScaler>()->referenceResolution = {720, 1280};
         }},
        {"constant pixel size", [](Canvas& k, Camera&, Camera&, Transform&) {
             auto* s = k.GetComponent<CanvasScaler>();
             s->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
             s->scaleFactor = 3;
         }},
        {"scaler switched off", [](Canvas& k, Camera&, Camera&, Transform&) {
             k.GetComponent<CanvasScaler>()->SetEnabled(false);
         }},
        {"screen size", [](Canvas& k, Camera&, Camera&, Transform&) { Screen::Of(k.world()).SetSize(720, 1170); }},
        {"canvas moved from outside", [](Canvas& k, Camera&, Camera&, Transform&) {
             // This case and those after it write values that the fit itself sets, so the canvas
             // has to put them back.
             k.transform()->SetPosition({1, 2, 3});
         }, true},
        {"canvas scaled from outside", [](Canvas& k, Camera&, Camera&, Transform&) {
             k.transform()->SetLocalScale({2, 2, 2});
         }, true},
        {"canvas anchors", [](Canvas& k, Camera&, Camera&, Transform&) {
             k.rectTransform()->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
         }, true},
        {"canvas pivot", [](Canvas& k, Camera&, Camera&, Transform&) { k.rectTransform()->SetPivot({0, 1}); }, true},
        {"canvas size", [](Canvas& k, Camera&, Camera&, Transform&) { k.rectTransform()->SetSizeDelta({10, 10}); }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        UiWorld u;
        Screen::Of(u.tw.world).SetSize(540, 1170);  // half a unit per pixel
        Transform* rig = u.tw.world.CreateGameObject("Rig")->transform();
        GameObject* camObject = u.tw.world.CreateGameObject("UICamera");
        camObject->transform()->SetParent(rig, false);
        camObject->transform()->SetPosition({0, 10, -5});
        auto* camera = camObject->AddComponent<Camera>();
        auto* other = u.tw.world.CreateGameObject("Other")->AddComponent<Camera>();
        other->transform()->SetPosition({50, 0, 0});
        Canvas* canvas = u.MakeCanvas("Canvas");
        canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
        canvas->worldCamera = camera;
        canvas->planeDistance = 100;
        RectTransform* panel = Stretch("Panel", canvas->transform());
        Vector3 before[4], after[4], fresh[4];
        // This read makes the canvas complete a fit before the change. Without it the first fit
        // could come after the change, and a canvas that fails to notice changes would still pass.
        panel->GetWorldCorners(before);

        change.apply(*canvas, *camera, *other, *rig);
        panel->GetWorldCorners(after);
        ui::Rect rect = panel->rect();
        const RectTransform* own = canvas->rectTransform();
        EXPECT_EQ(own->anchorMin(), Vector2(0, 0));
        EXPECT_EQ(own->anchorMax(), Vector2(0, 0));
        EXPECT_EQ(own->pivot(), Vector2(0.5f, 0.5f));
        canvas->SetEnabled(false);
        canvas->SetEnabled(true);
        panel->GetWorldCorners(fresh);

        EXPECT_EQ(rect, panel->rect());
        bool moved = false;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(glm::length(after[i] - fresh[i]), 0, 1e-4f) << "corner " << i;
            // Compares with the fresh fit, not with after, so a change the canvas missed fails the
            // check above and is not mistaken for one without effect.
            moved = moved || glm::length(before[i] - fresh[i]) > 1e-3f;
        }
        // Each change matters, or the case shows nothing.
        bool changesRect = !(rect == ui::Rect{-540, -1170, 1080, 2340});
        // Either difference is enough: moving the camera shifts the corners but leaves the rect at
        // 1080 x 2340, while a new scaler match alters the rect though it still fills the same
        // view.
        if (change.undone) EXPECT_FALSE(moved || changesRect);
        else EXPECT_TRUE(moved || changesRect);
    }
}
