// The render module keeps each renderer's cull and its batches from frame to frame. Whatever
// changed, the next frame must hold what a gather from scratch makes of the same world.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// A frame's batches by key, each with its instances in order: the order of the batches themselves
// follows the slots' history, which a fresh gather does not share.
using BatchId = std::tuple<std::string, int, int, bool>;
using Drawn = std::vector<std::pair<Matrix4, const Material*>>;
// Batches with the same key are joined into one entry, with the order of instances kept, and the
// map sorts by key, so two snapshots compare equal whatever order their batches came in. Passing
// false for materials puts null in place of each pointer; comparing two worlds needs that when
// each has its own Material object.
std::map<BatchId, Drawn> Snapshot(const RenderFrame& frame, bool materials = true) {
    std::map<BatchId, Drawn> out;
    for (const DrawBatch* b : frame.batches) {
        Drawn& d = out[{b->mesh->name(), b->subMesh, b->layer, b->transparent}];
        for (size_t i = 0; i < b->instances.size(); ++i)
            d.emplace_back(b->instances[i], materials ? b->materials[i] : nullptr);
    }
    return out;
}

// The instances a renderer's transform puts in the frame, and under which mesh.
int InstancesAt(const RenderFrame& frame, const MeshRenderer* r, std::string* mesh = nullptr) {
    // Matching is by exact equality of matrices, so the count covers whatever stands at this
    // transform: 2 for a renderer drawn once per material, or for two renderers on one object. A
    // transform changed after the frame was made no longer matches. With no match, mesh is left as
    // it was.
    int n = 0;
    for (const DrawBatch* b : frame.batches)
        for (const Matrix4& m : b->instances)
            if (m == r->transform()->localToWorldMatrix()) {
                ++n;
                if (mesh) *mesh = b->mesh->name();
            }
    return n;
}

struct GatherCacheTest : ::testing::Test {
    TestWorld tw;
    std::shared_ptr<Material> red = std::make_shared<Material>();
    std::shared_ptr<Material> blue = std::make_shared<Material>();
    Camera* camera = nullptr;
    std::vector<MeshRenderer*> pieces;

    GatherCacheTest() {
        camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        // A row of shapes down the track, near to far, some off to the sides.
        for (int i = 0; i < 12; ++i) {
            // Odd pieces are spheres and every third piece is blue. x runs through -4, 0 and 4 and
            // z is 5 + 12 * i, so pieces[11] is a red sphere at (4, 0, 137).
            auto* r = GameObject::Create("piece")->AddComponent<MeshRenderer>();
            r->SetMesh(Mesh::Primitive(i % 2 ? PrimitiveType::Sphere : PrimitiveType::Cube));
            r->SetSharedMaterial(i % 3 ? red : blue);
            r->transform()->SetPosition({static_cast<float>(i % 3) * 4 - 4, 0, 5.0f + static_cast<float>(i) * 12});
            pieces.push_back(r);
        }
    }
    RenderModule& module() { return RenderModule::Of(tw.world); }
};

TEST_F(GatherCacheTest, EachKindOfChangeShowsInTheNextFrameAsAFreshGatherWouldDrawIt) {
    MeshRenderer* near = pieces[1];  // a sphere 17 units ahead
    MeshRenderer* far = pieces[11];  // a sphere 137 units ahead: ten pixels, low detail
    // A sphere 20 ahead, a little inside the left edge of the view.
    auto* edge = GameObject::Create("edge")->AddComponent<MeshRenderer>();
    edge->SetMesh(Mesh::Primitive(PrimitiveType::Sphere));
    edge->SetSharedMaterial(red);
    // At depth 20 the view ends near x = -6.5. The last cases take the sphere to -6.8, where part
    // of it still shows, and then slide the camera 4 * 0.3 to the right, which leaves the sphere
    // 8.0 to the left of the view axis and out of sight.
    edge->transform()->SetPosition({-6, 0, 20});
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetPosition({0, 3, 0});
    // A mesh made in code, which may change under its renderer.
    const Mesh& cube = *Mesh::Primitive(PrimitiveType::Cube);
    auto shape = std::make_shared<Mesh>("Shape");
    // Bounds are worked out from the vertices, so they come last. One of the cases runs this again
    // after the mesh was cleared.
    auto build = [&] {
        shape->SetVertices(cube.vertices());
        shape->SetIndices(cube.indices());
        shape->RecalculateBounds();
    };
    build();
    auto* shaped = GameObject::Create("shaped")->AddComponent<MeshRenderer>();
    shaped->SetMesh(shape);
    shaped->SetSharedMaterial(red);
    shaped->transform()->SetPosition({2, 0, 30});
    // change alters the world before a tick and check looks for the expected effect in the frame.
    // The check matters because the loop otherwise only compares two gathers, which would still
    // agree if both were wrong in the same way.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void(const RenderFrame&)> check;
    };
    // The cases run in this order in one world and build on one another: the renderer moved behind
    // the camera is what the turned camera then sees, and the zoomed view is set back for the
    // cases after it. Moving or removing one can change what later ones should expect.
    const Case cases[] = {
        {"a renderer moved", [&] { near->transform()->SetPosition({1, 2, 20}); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, near), 1); }},
        {"a renderer moved behind the camera", [&] { near->transform()->SetPosition({0, 0, -10}); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, near), 0); }},
        {"the camera turned round to it", [&] { camera->transform()->SetEulerAngles({0, 180, 0}); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, near), 1); }},
        {"the camera turned back", [&] { camera->transform()->SetEulerAngles({0, 0, 0}); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, near), 0); }},
        {"the camera moved up to a far sphere", [&] { camera->transform()->SetPosition({0, 0, 87}); },
         [&](const RenderFrame& f) {
             // From z = 87 the sphere at 137 is 50 units ahead, about 1663 / 50 = 33 pixels
             // across.
             std::string mesh;
             EXPECT_EQ(InstancesAt(f, far, &mesh), 1);
             EXPECT_EQ(mesh, "Sphere (medium)");
         }},
        {"the camera zoomed in", [&] { camera->SetFieldOfView(30); },
         [&](const RenderFrame& f) {
             // Going from 60 to 30 degrees enlarges things by tan(30) / tan(15) = 2.15, so the
             // sphere covers about 72 pixels without anything having moved.
             std::string mesh;
             EXPECT_EQ(InstancesAt(f, far, &mesh), 1);
             EXPECT_EQ(mesh, "Sphere");
         }},
        {"the camera zoomed out and went back", [&] {
             camera->SetFieldOfView(60);
             camera->transform()->SetPosition({0, 0, 0});
         },
         [&](const RenderFrame& f) {
             std::string mesh;
             EXPECT_EQ(InstancesAt(f, far, &mesh), 1);
             EXPECT_EQ(mesh, "Sphere (low)");
         }},
        {"a far renderer grew", [&] { far->transform()->SetLocalScale(Vector3{40}); },
         [&](const RenderFrame& f) {
             std::string mesh;
             EXPECT_EQ(InstancesAt(f, far, &mesh), 1);
             EXPECT_EQ(mesh, "Sphere");
         }},
        {"a material was swapped", [&] { pieces[0]->SetSharedMaterial(red); },
         [&](const RenderFrame& f) {
             for (const DrawBatch* b : f.batches)
                 for (size_t i = 0; i < b->instances.size(); ++i)
                     if (b->instances[i] == pieces[0]->transform()->localToWorldMatrix())
                         EXPECT_EQ(b->materials[i], red.get());
         }},
        {"a shared material turned transparent", [&] { blue->SetRenderMode(MaterialRenderMode::Transparent); },
         [&](const RenderFrame& f) {
             // Only the material changed, with no call on the renderers that use it, so the module
             // has to find the change through the shared object.
             int blended = 0;
             for (const DrawBatch* b : f.batches) blended += b->transparent ? static_cast<int>(b->instances.size()) : 0;
             EXPECT_GT(blended, 0);
         }},
        {"a renderer's own copy was made", [&] { pieces[2]->material()->color = Color{0, 1, 0, 1}; },
         [&](const RenderFrame& f) {
             // material() replaced the shared one for this renderer, so the new pointer must show
             // up in a batch, or the frame still holds the old one.
             bool found = false;
             for (const DrawBatch* b : f.batches)
                 for (const Material* m : b->materials) found = found || m == pieces[2]->sharedMaterial().get();
             EXPECT_TRUE(found);
         }},
        {"a mesh was swapped", [&] { pieces[10]->SetMesh(Mesh::Primitive(PrimitiveType::Cylinder)); },
         [&](const RenderFrame& f) {
             bool found = false;
             // A prefix match accepts whichever level of detail the cylinder is drawn at, such as
             // "Cylinder (low)".
             for (const DrawBatch* b : f.batches) found = found || b->mesh->name().rfind("Cylinder", 0) == 0;
             EXPECT_TRUE(found);
         }},
        {"a renderer was disabled", [&] { pieces[3]->SetEnabled(false); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, pieces[3]), 0); }},
        {"and enabled again", [&] { pieces[3]->SetEnabled(true); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, pieces[3]), 1); }},
        {"an early renderer was destroyed, moving the last one up", [&] {
             tw.world.DestroyImmediate(pieces[0]->gameObject());
             // Later indices now name the next piece along: pieces[4] is the one made with i = 5,
             // at (4, 0, 65).
             pieces.erase(pieces.begin());
         },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, pieces.back()), 1); }},
        {"a transform was reparented under a moved parent", [&] {
             // With false the local position is kept, so the piece rises from y = 0 to the
             // holder's 3: its world matrix changes though its local position stays the same.
             pieces[4]->transform()->SetParent(holder->transform(), false);
         },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, pieces[4]), 1); }},
        {"the parent moved", [&] { holder->transform()->SetPosition({0, 5, 0}); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, pieces[4]), 1); }},
        {"a renderer went to a layer no camera sees", [&] {
             camera->SetCullingMask(~(1u << 7));
             pieces[5]->gameObject()->SetLayer(7);
         },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, pieces[5]), 0); }},
        {"the camera sees that layer again", [&] { camera->SetCullingMask(~0u); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, pieces[5]), 1); }},
        // Each of these alone, with nothing moving: the frame must still look at the renderer.
        {"the camera stops seeing layer 3", [&] { camera->SetCullingMask(~(1u << 3)); }, [](auto&) {}},
        {"a renderer went to that layer", [&] { pieces[6]->gameObject()->SetLayer(3); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, pieces[6]), 0); }},
        {"and came back", [&] { pieces[6]->gameObject()->SetLayer(0); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, pieces[6]), 1); }},
        {"a mesh lost its triangles", [&] { shape->Clear(); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, shaped), 0); }},
        {"and got them again", build, [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, shaped), 1); }},
        {"a mesh's bounds grew", [&] { shape->SetBounds({{0, 0, 0}, {50, 50, 50}}); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, shaped), 1); }},
        {"a renderer's material list grew", [&] { pieces[7]->SetSharedMaterials({red, blue}); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, pieces[7]), 2); }},
        {"a material of it turned opaque again", [&] { blue->SetRenderMode(MaterialRenderMode::Opaque); },
         [&](const RenderFrame& f) {
             for (const DrawBatch* b : f.batches) EXPECT_FALSE(b->transparent);
         }},
        {"nothing changed", [] {}, [](const RenderFrame&) {}},
        // The sphere's own move and the camera's afterwards add up: together they take it out.
        {"a renderer edged towards the edge", [&] { edge->transform()->Translate({-0.8f, 0, 0}); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, edge), 1); }},
        {"the camera slid the other way", [&] { camera->transform()->Translate({0.3f, 0, 0}); }, [](auto&) {}},
        {"and again", [&] { camera->transform()->Translate({0.3f, 0, 0}); }, [](auto&) {}},
        {"and again", [&] { camera->transform()->Translate({0.3f, 0, 0}); }, [](auto&) {}},
        {"and again, leaving it out", [&] { camera->transform()->Translate({0.3f, 0, 0}); },
         [&](const RenderFrame& f) { EXPECT_EQ(InstancesAt(f, edge), 0); }},
    };
    // This tick fills the cache, so the first case already tests a kept result against a change.
    tw.Tick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        tw.Tick();
        // The snapshot and the two counts are copies, because the second Render overwrites the
        // module's frame and summary.
        const auto kept = Snapshot(module().frame());
        const int drawn = module().summary().renderersDrawn;
        const int calls = module().summary().meshDrawCalls;
        c.check(module().frame());
        // Forgetting the cache and calling Render directly gathers the same moment again from
        // nothing; another tick would move the world on.
        module().ForgetGathered();
        module().Render(tw.world);
        EXPECT_EQ(kept, Snapshot(module().frame()));
        EXPECT_EQ(drawn, module().summary().renderersDrawn);
        EXPECT_EQ(calls, module().summary().meshDrawCalls);
    }
}

// A frame looks at what moved or changed, and at nothing else while the camera stands.
TEST_F(GatherCacheTest, AFrameLooksOnlyAtWhatMovedOrChanged) {
    // The holder sits at the origin, so the two children stay where they are, yet moving it later
    // must reach both.
    GameObject* holder = GameObject::Create("holder");
    pieces[4]->transform()->SetParent(holder->transform(), false);
    pieces[5]->transform()->SetParent(holder->transform(), false);
    // What moved is looked at once more after it stops, for the limits of its kept cull.
    for (int i = 0; i < 3; ++i) tw.Tick();
    EXPECT_EQ(module().renderersLookedAt(), 0u);
    pieces[2]->transform()->Translate({0.1f, 0, 0});
    pieces[2]->transform()->Translate({0.1f, 0, 0});
    tw.Tick();
    EXPECT_EQ(module().renderersLookedAt(), 1u) << "moved twice, looked at once";
    // A settling tick: without it the second look at this piece would be added to the count of the
    // two children below.
    tw.Tick();
    holder->transform()->Translate({0, 0.1f, 0});
    tw.Tick();
    EXPECT_EQ(module().renderersLookedAt(), 2u) << "a parent's move reaches its children";
    tw.Tick();
    EXPECT_LE(module().renderersLookedAt(), 2u) << "once more, when they have stopped";
    tw.Tick();
    EXPECT_EQ(module().renderersLookedAt(), 0u);
    // This piece was red, so the swap is a real change. It costs a look at all 12 renderers, not
    // just at this one.
    pieces[7]->SetSharedMaterial(blue);
    tw.Tick();
    EXPECT_EQ(module().renderersLookedAt(), pieces.size()) << "a rare change: every renderer once";
    tw.Tick();
    EXPECT_EQ(module().renderersLookedAt(), 0u);

    // Two renderers on one transform share its watch, until one of them leaves.
    auto* second = pieces[2]->gameObject()->AddComponent<MeshRenderer>();
    // A second cube on the same object has the same matrix, so InstancesAt counts both.
    second->SetMesh(Mesh::Primitive(PrimitiveType::Cube));
    second->SetSharedMaterial(red);
    for (int i = 0; i < 3; ++i) tw.Tick();
    pieces[2]->transform()->Translate({0.1f, 0, 0});
    tw.Tick();
    EXPECT_EQ(module().renderersLookedAt(), 2u);
    EXPECT_EQ(InstancesAt(module().frame(), pieces[2]), 2);
    // Disabling the first must end only its own part in the watch: the next move is still noticed
    // for the second, and for it alone.
    pieces[2]->SetEnabled(false);
    for (int i = 0; i < 3; ++i) tw.Tick();
    pieces[2]->transform()->Translate({0.1f, 0, 0});
    tw.Tick();
    EXPECT_EQ(module().renderersLookedAt(), 1u);
    EXPECT_EQ(InstancesAt(module().frame(), second), 1);
}

// Two copies of one world, one gathered from scratch every frame: a camera that flies, turns and
// zooms among renderers that spin, grow, or move by fits keeps them the same frame after frame,
// while most frames cull only a few renderers afresh.
TEST(GatherCache, AFlightAmongMovingRenderersDrawsWhatAFreshGatherDraws) {
    // A world with a camera and 300 renderers whose motion depends only on the frame numbers
    // passed to Step. Two scenes given the same frames go through the same float operations, so
    // their matrices can be compared exactly.
    struct Scene {
        World world;
        Camera* camera = nullptr;
        // 30 renderers spin and 30 hop; all receives the other 240, which stay where they were
        // put.
        std::vector<MeshRenderer*> spinning, hopping, all;
        std::shared_ptr<Material> material = std::make_shared<Material>();
        Scene() {
            // GameObject::Create is given no world and uses the current one, so this has to come
            // first; with two worlds alive, Step sets it again each time.
            world.MakeCurrent();
            camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
            for (int i = 0; i < 300; ++i) {
                auto* r = GameObject::Create("piece")->AddComponent<MeshRenderer>();
                r->SetMesh(Mesh::Primitive(static_cast<PrimitiveType>(i % 4)));
                r->SetSharedMaterial(material);
                float x = std::sin(static_cast<float>(i) * 1.7f) * 12, y = std::cos(static_cast<float>(i) * 0.9f) * 3;
                r->transform()->SetPosition({x, y, static_cast<float>(i) * 2.5f});
                r->transform()->SetLocalScale(Vector3{0.3f + static_cast<float>(i % 5) * 0.4f});
                (i % 10 == 0 ? spinning : i % 10 == 5 ? hopping : all).push_back(r);
            }
        }
        // Camera and spinners are placed from the frame number, but the hoppers add to where they
        // are, so frames must be stepped once each and in order. Hoppers move for 8 frames out of
        // every 32 and then stand for 24.
        void Step(int frame) {
            world.MakeCurrent();
            float t = static_cast<float>(frame) / 60;
            camera->transform()->SetPosition({std::sin(t) * 2, 1, t * 40});
            camera->transform()->SetEulerAngles({5 * std::sin(t * 3), 10 * std::sin(t * 0.7f), 0});
            // The factor is 0 up to frame 300, which holds the angle at 50; zooming starts after
            // that.
            camera->SetFieldOfView(50 + 15 * std::sin(t * 0.5f) * (frame > 300 ? 1.0f : 0.0f));
            for (size_t i = 0; i < spinning.size(); ++i) {
                spinning[i]->transform()->SetEulerAngles({t * 90, t * 40 + static_cast<float>(i), 0});
                spinning[i]->transform()->SetLocalScale(Vector3{1 + 0.5f * std::sin(t + static_cast<float>(i))});
            }
            // Some move for a few frames, then stand still a while.
            if ((frame / 8) % 4 == 0)
                for (MeshRenderer* r : hopping) r->transform()->Translate({0.25f, 0.1f, -0.2f});
            world.Tick(1.0f / 60);
        }
    };
    Scene kept, fresh;
    size_t culled = 0, frames = 0;
    for (int frame = 0; frame < 600; ++frame) {
        kept.Step(frame);
        fresh.world.MakeCurrent();
        // Dropping what the module kept before each step makes this scene's tick gather from
        // scratch.
        RenderModule::Of(fresh.world).ForgetGathered();
        fresh.Step(frame);
        const RenderModule& a = RenderModule::Of(kept.world);
        const RenderModule& b = RenderModule::Of(fresh.world);
        ASSERT_EQ(Snapshot(a.frame(), false), Snapshot(b.frame(), false)) << "frame " << frame;
        ASSERT_EQ(a.summary().renderersDrawn, b.summary().renderersDrawn) << "frame " << frame;
        // Frame 0 has to cull everything for the first time, and zooming begins after frame 300,
        // so the count covers only the flight between them.
        if (frame > 0 && frame < 300) {
            culled += a.renderersCulled();
            ++frames;
        }
    }
    RecordProperty("culled_per_frame", static_cast<int>(culled / frames));
    // Over the 299 counted frames the limit is 299 * 300 / 3 = 29900 culls, on average fewer than
    // 100 of the 300 renderers a frame.
    EXPECT_LT(culled, frames * 300 / 3) << "the kept culls should spare most renderers a new cull";
}

}  // namespace
