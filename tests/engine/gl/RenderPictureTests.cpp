/*
 * Renders small scenes with the OpenGL backend into an offscreen window and compares the pixels
 * read back with colours worked out by hand. A test builds its scene with the fixture's helpers,
 * runs a frame with tw.Tick(), then reads the picture and the number of draw calls from the
 * backend. The clear colour is pure blue, so blue in a pixel means that the background shows
 * there, wholly or through something translucent. The world owns the backend while the fixture
 * owns the window, which ties the set-up and tear-down to a fixed order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/backend/gl/GlRenderBackend.h"
#include "engine/backend/desktop/DesktopWindow.h"
#include "engine/backend/null/NullRenderBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIObject.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {
// Draws real frames through SDL's offscreen driver (EGL with Mesa's software renderer), so the
// picture can be checked pixel by pixel without a display.
struct RenderPictureTest : ::testing::Test {
    testing_support::TestWorld tw;
    std::unique_ptr<DesktopWindow> window;
    GlRenderBackend* backend = nullptr;

    // The video driver is chosen before the window opens, because SDL reads the variable when its
    // video part starts. Where no context can be made or the shaders do not build, the test is
    // skipped rather than failed; TearDown still runs then, with backend left null.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = std::make_unique<DesktopWindow>();
        if (!window->Open(WindowOptions{64, 96, false})) GTEST_SKIP() << "no offscreen OpenGL: " << window->error();
        window->Attach(tw.world);
        auto b = std::make_unique<GlRenderBackend>(
            tw.world, std::vector<std::string>{PELLORA_SOURCE_CONTENT_DIR "/fonts/DejaVuSans.ttf"});
        if (!b->valid()) GTEST_SKIP() << "the shaders do not build here";
        b->SetDrawableSize(window->pixelWidth(), window->pixelHeight());
        // The plain pointer is taken before ownership moves to the render module on the next line.
        // It serves for reading pixels and draw counts while that backend stays installed.
        backend = b.get();
        RenderModule::Of(tw.world).SetBackend(std::move(b));
        Scene* scene = tw.world.CreateScene("picture");
        tw.world.SetActiveScene(scene);
        scene->settings.clearColor = {0, 0, 1, 1};
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so the window goes before the world. Swapping in
        // the null backend here lets go of the OpenGL one while its window still exists. After a
        // skipped SetUp there is nothing to replace.
        if (backend) RenderModule::Of(tw.world).SetBackend(std::make_unique<NullRenderBackend>());
    }
    /// Red, green, blue of a pixel, counted from the top-left corner.
    std::array<int, 3> Pixel(const Picture& p, int x, int y) {
        // Four bytes per pixel, row after row from the top: in a picture 64 wide, pixel (1, 1)
        // starts at byte (1 * 64 + 1) * 4 = 260.
        const uint8_t* px = &p.rgba[static_cast<size_t>((y * p.width + x) * 4)];
        return {px[0], px[1], px[2]};
    }
    // Inside the fixture this name hides the component type, which is why the type is written
    // engine::Camera below.
    void Camera(Vector3 at) {
        GameObject* cam = tw.world.CreateGameObject("Camera");
        cam->transform()->SetPosition(at);
        cam->AddComponent<engine::Camera>();
    }
    // Gives each cube a material of its own, unlit so that its colour reaches the picture unshaded
    // and can be compared exactly. Changing one cube's shared material therefore leaves the others
    // as they are.
    MeshRenderer* Cube(Vector3 at, Vector3 scale, Color color, bool transparent = false) {
        GameObject* go = tw.world.CreateGameObject("Cube");
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(Mesh::Primitive(PrimitiveType::Cube));
        auto m = std::make_shared<Material>();
        m->color = color;
        m->lit = false;
        if (transparent) m->SetRenderMode(MaterialRenderMode::Transparent);
        r->SetSharedMaterial(m);
        return r;
    }
    // Builds a separate canvas for each box, so that sortingOrder decides between boxes. A
    // CanvasGroup is added just for a groupAlpha below 1; otherwise the image has no group at all.
    Image* Box(int sortingOrder, Color color, float groupAlpha = 1) {
        RectTransform* root = ui::CreateUIObject("Canvas");
        root->gameObject()->AddComponent<CanvasScaler>();
        root->gameObject()->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        RectTransform* rt = ui::CreateUIObject("Box", root);
        rt->SetAnchors({0, 0}, {1, 0.5f});  // the lower half of the screen
        rt->SetSizeDelta({0, 0});
        if (groupAlpha < 1) rt->gameObject()->AddComponent<CanvasGroup>()->alpha = groupAlpha;
        auto* image = rt->gameObject()->AddComponent<Image>();
        image->color = color;
        return image;
    }
};
}  // namespace

TEST_F(RenderPictureTest, TheCameraSeesTheCubeInFrontOfItOnTheClearColour) {
    Camera({0, 0, -5});
    Cube({0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    tw.Tick();
    Picture p = backend->ReadPixels();
    ASSERT_EQ(p.width, window->pixelWidth());
    EXPECT_EQ(Pixel(p, p.width / 2, p.height / 2), (std::array<int, 3>{255, 0, 0}));
    // The corner lies outside the cube, so the clear colour must be there.
    EXPECT_EQ(Pixel(p, 1, 1), (std::array<int, 3>{0, 0, 255}));
    EXPECT_GE(backend->drawCalls(), 1);
}

TEST_F(RenderPictureTest, CubesOfDifferentMaterialsAreOneDrawEachInItsOwnColour) {
    Camera({0, 0, -5});
    Cube({-1, 0, 0}, {0.8f, 2, 1}, {1, 0, 0, 1});
    MeshRenderer* right = Cube({1, 0, 0}, {0.8f, 2, 1}, {0, 1, 0, 1});
    // Green plus blue emission gives (0, 255, 255). The left cube stays pure red although both
    // cubes share one draw call, so colour and emission must differ per instance.
    right->sharedMaterial()->emissionColor = {0, 0, 1, 1};
    tw.Tick();
    Picture p = backend->ReadPixels();
    EXPECT_EQ(Pixel(p, p.width / 4, p.height / 2), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(p, p.width * 3 / 4, p.height / 2), (std::array<int, 3>{0, 255, 255}))
        << "emission adds to the colour";
    EXPECT_EQ(backend->drawCalls(), 1);
}

TEST_F(RenderPictureTest, WhatLiesWhollyOutsideTheViewMakesNoDrawButWhatReachesIntoItIsDrawn) {
    Camera({0, 0, -5});
    Cube({0, 0, -10}, {1, 1, 1}, {0, 1, 0, 1});    // behind the camera
    Cube({0, 0, -10}, {1, 1, 1}, {0, 1, 0, 0.5f}, true);
    tw.Tick();
    // Neither the opaque nor the transparent cube behind the camera may cost a draw.
    EXPECT_EQ(backend->drawCalls(), 0);
    // Its span in x is 15 - 15.5 = -0.5 to 30.5, so it covers the middle at x = 0. Culling by the
    // centre alone would lose it.
    Cube({15, 0, 0}, {31, 3, 1}, {1, 0, 0, 1});  // its centre far to the right, its left end over the middle
    tw.Tick();
    EXPECT_EQ(Pixel(backend->ReadPixels(), window->pixelWidth() / 2, window->pixelHeight() / 2),
              (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(backend->drawCalls(), 1);
}

TEST_F(RenderPictureTest, ATransparentCubeBlendsOverTheOpaqueOneBehindIt) {
    Camera({0, 0, -5});
    Cube({0, 0, -1}, {1, 1, 0.1f}, {1, 1, 1, 0.5f}, true);  // nearer, but listed first
    Cube({0, 0, 1}, {3, 3, 0.1f}, {0, 0, 0, 1});
    tw.Tick();
    // Half-transparent white over black is 0.5 * 255, about 128. The black cube covers the blue
    // sky at this pixel.
    auto c = Pixel(backend->ReadPixels(), window->pixelWidth() / 2, window->pixelHeight() / 2);
    EXPECT_NEAR(c[0], 128, 2);
    EXPECT_NEAR(c[1], 128, 2);
}

TEST_F(RenderPictureTest, TransparentInstancesOfOneMeshBlendFarToNearWhateverTheirOrder) {
    Camera({0, 0, -5});
    Cube({0, 0, -1}, {1, 1, 0.1f}, {0, 1, 0, 0.5f}, true);  // nearer, but listed first
    Cube({0, 0, 1}, {3, 3, 0.1f}, {1, 0, 0, 0.5f}, true);
    tw.Tick();
    // Far to near: red over blue gives (0.5, 0, 0.5), then green over that gives (0.25, 0.5,
    // 0.25), or about (64, 128, 64). Drawn in the listed order it would be about (128, 64, 64).
    // The single draw call shows that the sorting happens among the instances of one batch.
    auto c = Pixel(backend->ReadPixels(), window->pixelWidth() / 2, window->pixelHeight() / 2);
    EXPECT_NEAR(c[0], 64, 2) << "green over red over the blue sky";
    EXPECT_NEAR(c[1], 128, 2);
    EXPECT_NEAR(c[2], 64, 2);
    EXPECT_EQ(backend->drawCalls(), 1);
}

TEST_F(RenderPictureTest, ParticlesShowTheirMaterialsColourOnce) {
    Camera({0, 0, -5});
    GameObject* fx = tw.world.CreateGameObject("fx");
    auto material = std::make_shared<Material>();
    material->color = {1, 0, 0, 0.5f};
    fx->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(material);
    auto* ps = fx->AddComponent<ParticleSystem>();
    // One particle without speed, gravity or fading stays at the origin at full strength, and at
    // size 2 it covers the centre pixel.
    ps->burstCount = 1;
    ps->startSpeed = 0;
    ps->gravity = 0;
    ps->startSize = 2;
    ps->fadeOut = false;
    ps->Play();
    tw.Tick();
    auto c = Pixel(backend->ReadPixels(), window->pixelWidth() / 2, window->pixelHeight() / 2);
    // Red at alpha 0.5 over blue gives 128 in both channels. If the material's alpha were applied
    // twice, red would be about 64 and blue about 191.
    EXPECT_NEAR(c[0], 128, 2);
    EXPECT_NEAR(c[2], 128, 2);
}

TEST_F(RenderPictureTest, TheHigherSortingOrderDrawsOnTopAndGroupAlphaFadesIt) {
    Camera({0, 0, -5});
    // The higher order is created first, so creation order cannot give the expected result: opaque
    // red drawn last would hide the green altogether.
    Box(2, {0, 1, 0, 1}, 0.5f);
    Box(1, {1, 0, 0, 1});
    tw.Tick();
    Picture p = backend->ReadPixels();
    auto lower = Pixel(p, p.width / 2, p.height * 3 / 4);
    EXPECT_NEAR(lower[0], 128, 2) << "red shows through the half-faded green above it";
    EXPECT_NEAR(lower[1], 128, 2);
    EXPECT_EQ(Pixel(p, p.width / 2, p.height / 4), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(backend->drawCalls(), 1) << "plain images share one texture: one draw for all canvases";
}

// At 0 degrees the quad's front faces the camera. At 180 degrees its back does, which is culled,
// so the clear colour shows.
TEST_F(RenderPictureTest, OnlyTheFrontOfAFaceIsDrawn) {
    Camera({0, 0, -5});
    MeshRenderer* quad = Cube({0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
    quad->SetMesh(Mesh::Primitive(PrimitiveType::Quad));
    const struct {
        float turn;
        std::array<int, 3> seen;
    } kCases[] = {{0, {255, 0, 0}}, {180, {0, 0, 255}}};
    for (const auto& c : kCases) {
        quad->transform()->SetRotation(math::Euler(0, c.turn, 0));
        tw.Tick();
        EXPECT_EQ(Pixel(backend->ReadPixels(), window->pixelWidth() / 2, window->pixelHeight() / 2), c.seen)
            << "turned " << c.turn;
    }
}

TEST_F(RenderPictureTest, AMeshsVertexColoursShadeAcrossItTimesItsMaterialAndLeaveOtherMeshesAlone) {
    Camera({0, 0, -5});
    // The left half of the view: red along the bottom, green along the top.
    auto mesh = std::make_shared<Mesh>("gradient");
    const Vector3 corners[] = {{-2, -2, 0}, {0, -2, 0}, {-2, 2, 0}, {0, 2, 0}};
    const Color colors[] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}};
    // Both triangles run clockwise as the camera sees them, for example top left, top right,
    // bottom right. That is the front side; the opposite winding would be culled.
    const uint32_t triangles[] = {2, 3, 1, 2, 1, 0};
    mesh->SetVertices(corners);
    mesh->SetColors(colors);
    mesh->SetIndices(triangles);
    mesh->RecalculateBounds();
    // Cube supplies the object and a white material, and its mesh is then replaced. White leaves
    // the vertex colours unchanged when the two are multiplied.
    MeshRenderer* gradient = Cube({0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
    gradient->SetMesh(mesh);
    Cube({1, 0, 0}, {0.8f, 0.8f, 1}, {1, 1, 0, 1});  // no vertex colours: its material's alone
    tw.Tick();
    Picture p = backend->ReadPixels();
    const int x = p.width / 4;
    EXPECT_EQ(Pixel(p, x, p.height / 4 - 2)[2], 0);
    EXPECT_GT(Pixel(p, x, p.height / 4 - 2)[1], 190) << "green near the top";
    EXPECT_GT(Pixel(p, x, p.height * 3 / 4 + 2)[0], 190) << "red near the bottom";
    auto middle = Pixel(p, x, p.height / 2);
    EXPECT_NEAR(middle[0], 128, 6);
    EXPECT_NEAR(middle[1], 128, 6);
    // Counts the rows where red really grows on the way down. Equal neighbours are allowed, since
    // colours are rounded to whole levels, but two flat halves would give a single step and fail
    // the check below.
    int steps = 0;
    for (int y = p.height / 4 - 2; y < p.height * 3 / 4 + 2; ++y) {
        auto above = Pixel(p, x, y), below = Pixel(p, x, y + 1);
        EXPECT_GE(below[0], above[0]) << "row " << y;
        EXPECT_LE(below[1], above[1]) << "row " << y;
        steps += below[0] > above[0];
    }
    EXPECT_GT(steps, p.height / 3) << "a smooth ramp, not two flat halves";
    EXPECT_EQ(Pixel(p, p.width * 3 / 4, p.height / 2), (std::array<int, 3>{255, 255, 0}));
    // The two meshes differ, so they cannot share a draw as cubes of one mesh do.
    EXPECT_EQ(backend->drawCalls(), 2);

    gradient->sharedMaterial()->color = {0.5f, 1, 1, 1};
    tw.Tick();
    // Halfway up, the vertex red is about 0.5; times the material's 0.5 that is 0.25 * 255, about
    // 64.
    EXPECT_NEAR(Pixel(backend->ReadPixels(), x, p.height / 2)[0], 64, 4) << "the material's colour multiplies";
}

TEST_F(RenderPictureTest, TextIsDrawnInItsColourInsideItsRectangleAndItsAlignment) {
    Camera({0, 0, -5});
    RectTransform* root = ui::CreateUIObject("Canvas");
    root->gameObject()->AddComponent<CanvasScaler>();
    root->gameObject()->AddComponent<Canvas>();
    RectTransform* rt = ui::CreateUIObject("Label", root);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "HH";
    // The size is in canvas units, not pixels: the picture is far smaller than 600 pixels, yet the
    // text must fit into half of it.
    text->fontSize = 600;
    text->color = {1, 1, 0, 1};
    const struct {
        TextAlignment alignment;
        bool inUpperHalf;
    } kCases[] = {{TextAlignment::UpperCenter, true}, {TextAlignment::LowerCenter, false}};
    for (const auto& c : kCases) {
        text->alignment = c.alignment;
        tw.Tick();
        Picture p = backend->ReadPixels();
        int upper = 0, lower = 0, other = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                auto px = Pixel(p, x, y);
                // Pure yellow counts as ink for the half it lies in and pure blue is background.
                // Whatever is left is a blend of the two at a glyph's edge.
                if (px == std::array<int, 3>{255, 255, 0}) ++(y < p.height / 2 ? upper : lower);
                else if (px != std::array<int, 3>{0, 0, 255}) ++other;
            }
        SCOPED_TRACE(static_cast<int>(c.alignment));
        EXPECT_GT(c.inUpperHalf ? upper : lower, p.width * p.height / 50) << "solid glyph strokes";
        EXPECT_EQ(c.inUpperHalf ? lower : upper, 0);
        EXPECT_GT(other, 0) << "antialiased edges";
    }
}

TEST_F(RenderPictureTest, WordWrapBreaksAtTheSpaceThatNoLongerFits) {
    Camera({0, 0, -5});
    RectTransform* root = ui::CreateUIObject("Canvas");
    root->gameObject()->AddComponent<CanvasScaler>();
    root->gameObject()->AddComponent<Canvas>();
    RectTransform* rt = ui::CreateUIObject("Label", root);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "HHH HHH";  // one word fits the width, two do not
    text->fontSize = 400;
    text->color = {1, 1, 0, 1};
    text->alignment = TextAlignment::UpperLeft;
    const struct {
        bool wrap;
        int lines;
    } kCases[] = {{true, 2}, {false, 1}};
    for (const auto& c : kCases) {
        text->wordWrap = c.wrap;
        tw.Tick();
        Picture p = backend->ReadPixels();
        // A line of text is found as an unbroken run of rows with ink. This works because the
        // upright strokes of H fill the whole height of the letter, and the gap between two lines
        // holds rows without ink.
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < p.height; ++y) {
            // The clear colour has no red and the text has full red, so red measures coverage: 160
            // of 255 is about 63 percent.
            bool lit = false;
            // Mostly ink: unhinted strokes this small cover few pixels fully.
            for (int x = 0; x < p.width && !lit; ++x) lit = Pixel(p, x, y)[0] >= 160;
            if (lit && !inBand) ++bands;
            inBand = lit;
        }
        EXPECT_EQ(bands, c.lines) << (c.wrap ? "wrapped" : "one line");
    }
}
