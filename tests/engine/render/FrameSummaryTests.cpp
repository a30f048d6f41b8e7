/*
 * Builds small scenes, ticks the world and checks what the render module gathered for that frame:
 * the counts in its FrameSummary and the cameras, batches and lights in its RenderFrame. The
 * fixture holds two materials and a main camera that sees every layer but the UI one; Add makes a
 * renderer and Render ticks once and hands back the counts. The tests cover batching, layers,
 * culling, level of detail, particles and counts added by a contributor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
constexpr int kUILayer = 5;

struct FrameSummaryTest : ::testing::Test {
    TestWorld tw;
    std::shared_ptr<Material> red = std::make_shared<Material>();
    std::shared_ptr<Material> blue = std::make_shared<Material>();
    Camera* camera = nullptr;

    FrameSummaryTest() {
        camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->SetCullingMask(~(1u << kUILayer));
    }
    MeshRenderer* Add(PrimitiveType shape, const std::shared_ptr<Material>& material) {
        auto* r = GameObject::Create("piece")->AddComponent<MeshRenderer>();
        r->SetMesh(Mesh::Primitive(shape));
        r->SetSharedMaterial(material);
        return r;
    }
    // The result refers to the module's own summary, so read it before rendering again.
    const FrameSummary& Render() {
        tw.Tick();
        return RenderModule::Of(tw.world).summary();
    }
};

// Stands in for a UI that adds 12 elements in 3 draw calls to a frame.
struct CountingUI : RenderContributor {
    void Contribute(RenderFrame& frame) override { frame.AddUIElements(12, 3); }
};
}  // namespace

TEST_F(FrameSummaryTest, RenderersSharingAMeshAreOneInstancedDrawWhateverTheirMaterials) {
    for (int i = 0; i < 5; ++i) Add(PrimitiveType::Cube, red);
    for (int i = 0; i < 3; ++i) Add(PrimitiveType::Cube, blue);
    Add(PrimitiveType::Sphere, red);
    const FrameSummary& s = Render();
    EXPECT_EQ(s.cameras, 1);
    EXPECT_EQ(s.renderersDrawn, 9);
    // Eight cubes in two materials share one draw and the sphere takes the second.
    EXPECT_EQ(s.meshDrawCalls, 2);

    const RenderFrame& frame = RenderModule::Of(tw.world).frame();
    ASSERT_EQ(frame.batches.size(), 2u);
    std::vector<const Material*> seen;
    for (const DrawBatch* b : frame.batches) {
        ASSERT_EQ(b->materials.size(), b->instances.size()) << "each instance keeps its own material";
        seen.insert(seen.end(), b->materials.begin(), b->materials.end());
    }
    // Five red cubes and the red sphere.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), red.get()), 6);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), blue.get()), 3);
}

TEST_F(FrameSummaryTest, OnlyEnabledActiveRenderersWithAMeshAndMaterialAreDrawn) {
    Add(PrimitiveType::Cube, red);
    // From here each renderer fails one condition, so only the first may be counted.
    Add(PrimitiveType::Cube, red)->SetEnabled(false);
    Add(PrimitiveType::Cube, red)->gameObject()->SetActive(false);
    Add(PrimitiveType::Cube, nullptr);
    Add(PrimitiveType::Cube, red)->SetMesh(nullptr);
    MeshRenderer* doomed = Add(PrimitiveType::Cube, red);
    tw.world.Destroy(doomed->gameObject());
    Render();  // the destroyed one still draws in its last frame
    const FrameSummary& s = Render();
    EXPECT_EQ(s.renderersDrawn, 1);
    EXPECT_EQ(s.meshDrawCalls, 1);
}

TEST_F(FrameSummaryTest, BlendedRenderersBatchApartFromOpaqueOnes) {
    Add(PrimitiveType::Cube, red);
    MeshRenderer* tinted = Add(PrimitiveType::Cube, red);
    // material() gives this renderer its own copy, so the changes below leave red and the first
    // cube alone.
    tinted->material()->color = Color{1, 1, 0, 1};
    EXPECT_EQ(Render().meshDrawCalls, 1) << "an own material copy still draws with the others";
    // Were the material still shared, both cubes would turn transparent together and stay in one
    // batch; the count of 2 shows that only the copy changed.
    tinted->material()->SetRenderMode(MaterialRenderMode::Transparent);
    EXPECT_EQ(Render().meshDrawCalls, 2);
    tinted->material()->SetRenderMode(MaterialRenderMode::Opaque);
    EXPECT_EQ(Render().meshDrawCalls, 1);
}

TEST_F(FrameSummaryTest, CamerasDrawOnlyTheLayersTheyCull) {
    Add(PrimitiveType::Cube, red);
    MeshRenderer* uiCube = Add(PrimitiveType::Cube, red);
    uiCube->gameObject()->SetLayer(kUILayer);
    EXPECT_EQ(Render().renderersDrawn, 1);  // nothing sees layer 5 yet

    auto* ui = GameObject::Create("UI Camera")->AddComponent<Camera>();
    ui->SetCullingMask(1u << kUILayer);
    ui->SetDepth(1);
    const FrameSummary& s = Render();
    EXPECT_EQ(s.cameras, 2);
    EXPECT_EQ(s.renderersDrawn, 2);
    EXPECT_EQ(s.meshDrawCalls, 2);  // one batch per layer, each seen by one camera

    camera->SetCullingMask(~0u);
    EXPECT_EQ(Render().meshDrawCalls, 3);  // the UI batch is drawn by both
}

TEST_F(FrameSummaryTest, WithoutACameraNothingIsDrawn) {
    Add(PrimitiveType::Cube, red);
    camera->SetEnabled(false);
    const FrameSummary& s = Render();
    EXPECT_EQ(s.cameras, 0);
    EXPECT_EQ(s.renderersDrawn, 0);
    EXPECT_EQ(s.drawCalls(), 0);
}

TEST_F(FrameSummaryTest, FrameCarriesCamerasInDepthOrderWithLightsAndSceneSettings) {
    auto* ui = GameObject::Create("UI Camera")->AddComponent<Camera>();
    // Made later but with the lower depth, this camera has to come first in the frame.
    ui->SetDepth(-1);
    // Solid colour takes the camera's own background, while the main camera keeps its default
    // flags and takes the scene's clear colour.
    ui->SetClearFlags(CameraClearFlags::SolidColor);
    ui->SetBackgroundColor(Color{0, 0, 0, 1});
    tw.world.activeScene()->settings.clearColor = Color{0.2f, 0.4f, 0.6f, 1};
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0});
    sun->AddComponent<Light>()->intensity = 0.8f;
    Render();

    const RenderFrame& frame = RenderModule::Of(tw.world).frame();
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_EQ(frame.cameras[0].camera, ui);
    EXPECT_EQ(frame.cameras[0].background, (Color{0, 0, 0, 1}));
    EXPECT_EQ(frame.cameras[1].camera, camera);
    EXPECT_EQ(frame.cameras[1].background, (Color{0.2f, 0.4f, 0.6f, 1}));  // sky: the scene's colour
    ASSERT_EQ(frame.lights.size(), 1u);
    EXPECT_NEAR(frame.lights[0].direction.y, -1, 1e-5f);  // pitched down 90 degrees: straight down
    EXPECT_FLOAT_EQ(frame.lights[0].intensity, 0.8f);
}

TEST_F(FrameSummaryTest, ParticlesOfASystemAreOneDrawAndUIAddsItsOwnCounts) {
    GameObject* fx = GameObject::Create("fx");
    fx->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(red);
    auto* ps = fx->AddComponent<ParticleSystem>();
    // All 20 particles come out at once on Play, so one frame is enough to count them.
    ps->burstCount = 20;
    ps->Play();
    CountingUI ui;
    RenderModule::Of(tw.world).AddContributor(&ui);
    Add(PrimitiveType::Quad, red);

    const FrameSummary& s = Render();
    EXPECT_EQ(s.particleSystemsDrawn, 1);
    EXPECT_EQ(s.particlesDrawn, 20);
    EXPECT_EQ(s.particleDrawCalls, 1);
    EXPECT_EQ(s.uiElementsDrawn, 12);
    // One draw for the quad, one for the particle system and the three the UI reports.
    EXPECT_EQ(s.drawCalls(), 1 + 1 + 3);
    // The module was given the address of a local, so it has to be taken out before the test
    // returns and ui is gone.
    RenderModule::Of(tw.world).RemoveContributor(&ui);
    EXPECT_EQ(Render().uiElementsDrawn, 0);
}

// The camera sits at the origin looking along +Z (60 degrees high) on a 1080 x 1920 screen.
TEST_F(FrameSummaryTest, RenderersNoCameraSeesAreLeftOutAndRoundShapesDrawWithFewerTrianglesTheSmallerTheyLook) {
    // One renderer, alone in the scene with the camera; drawnAs is the name of the mesh expected
    // in its batch, which also tells the level of detail.
    struct Case {
        const char* what;
        PrimitiveType shape;
        Vector3 position;
        Vector3 scale;
        const char* drawnAs;  // null: not drawn
    };
    // At distance d one unit covers about 960 / tan(30) / d = 1663 / d pixels. A sphere one unit
    // across is thus about 333 pixels at 5, 33 at 50 and 11 at 150, where scale 30 brings it back
    // to 333; at 900 a tenth of a unit is 0.2 pixels and is dropped. The cube at the left edge
    // spans x from -4.8 to -2.8, and the view ends near -3.25 at depth 10, so part of it shows.
    const Case cases[] = {
        {"in front, near", PrimitiveType::Sphere, {0, 0, 5}, Vector3{1}, "Sphere"},
        {"behind the camera", PrimitiveType::Sphere, {0, 0, -5}, Vector3{1}, nullptr},
        {"off to the side", PrimitiveType::Cylinder, {40, 0, 10}, Vector3{1}, nullptr},
        {"beyond the far plane", PrimitiveType::Cube, {0, 0, 1200}, Vector3{1}, nullptr},
        {"straddling the left edge", PrimitiveType::Cube, {-3.8f, 0, 10}, Vector3{2}, "Cube"},
        {"middle distance: tens of pixels across", PrimitiveType::Sphere, {0, 0, 50}, Vector3{1}, "Sphere (medium)"},
        {"middle-distance capsule", PrimitiveType::Capsule, {0, 0, 70}, Vector3{1}, "Capsule (medium)"},
        {"far: a few pixels across", PrimitiveType::Sphere, {0, 0, 150}, Vector3{1}, "Sphere (low)"},
        {"near cylinder", PrimitiveType::Cylinder, {0, 0, 30}, Vector3{1}, "Cylinder"},
        {"the same, flattened to a disc: sized by its extent", PrimitiveType::Cylinder, {0, 0, 30}, {1, 0.05f, 1},
         "Cylinder (medium)"},
        {"far cylinder", PrimitiveType::Cylinder, {0, 0, 150}, Vector3{1}, "Cylinder (low)"},
        {"far cube: no low-detail shape", PrimitiveType::Cube, {0, 0, 150}, Vector3{1}, "Cube"},
        {"far and large", PrimitiveType::Sphere, {0, 0, 150}, Vector3{30}, "Sphere"},
        {"smaller than a pixel", PrimitiveType::Sphere, {0, 0, 900}, Vector3{0.1f}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer* r = Add(c.shape, red);
        r->transform()->SetPosition(c.position);
        r->transform()->SetLocalScale(c.scale);
        const FrameSummary& s = Render();
        const RenderFrame& frame = RenderModule::Of(tw.world).frame();
        if (!c.drawnAs) {
            EXPECT_EQ(s.renderersDrawn, 0);
            EXPECT_TRUE(frame.batches.empty());
        } else {
            EXPECT_EQ(s.renderersDrawn, 1);
            // Stops here if there is no batch, as the next line reads the first one.
            ASSERT_EQ(frame.batches.size(), 1u);
            EXPECT_EQ(frame.batches[0]->mesh->name(), c.drawnAs);
        }
        // Destroy would leave the renderer in one more frame, and the next case would count it
        // too.
        tw.world.DestroyImmediate(r->gameObject());
    }
}

TEST_F(FrameSummaryTest, ARendererHiddenFromOneCameraIsDrawnForAnotherThatSeesIt) {
    MeshRenderer* r = Add(PrimitiveType::Sphere, red);
    r->transform()->SetPosition({0, 0, -5});
    EXPECT_EQ(Render().renderersDrawn, 0);
    auto* back = GameObject::Create("Rear Camera")->AddComponent<Camera>();
    // Turned half round, this camera looks along -Z and sees what lies behind the main one.
    back->transform()->SetEulerAngles({0, 180, 0});
    EXPECT_EQ(Render().renderersDrawn, 1);
    // Now only the main camera sees it, so the count stays 1 but comes from the other camera.
    r->transform()->SetPosition({0, 0, 5});
    EXPECT_EQ(Render().renderersDrawn, 1);
}
