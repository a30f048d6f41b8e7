/*
 * Checks the mesh that a SkyBackdrop builds and how the wall carrying it follows a camera. The
 * fixture authors the sky's fields while its object is inactive and then activates it, after which
 * the mesh can be read without a tick. One test walks the vertex rows for shape, colour and
 * winding. The other moves the camera, ticks once and compares two corners of the wall in world
 * space.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/presentation/SkyBackdrop.h"
#include "support/TestWorld.h"

using Pellora::GamePlay::SkyBackdrop;
using namespace engine;

namespace {
const Color kTop{0.3f, 0.58f, 0.9f, 1}, kHorizon{0.862f, 0.922f, 0.961f, 1};
constexpr float kDegrees = 3.14159265f / 180.0f;

// A sky as the game scene authors it, following a camera.
struct SkyWorld {
    // Declared before camera, whose initializer already creates an object in this world.
    testing_support::TestWorld tw;
    GameObject* camera = tw.world.CreateGameObject("Camera");
    SkyBackdrop* sky = nullptr;

    SkyWorld() {
        camera->transform()->SetPosition({3, 9, -11});
        GameObject* go = tw.world.CreateGameObject("Sky");
        go->SetActive(false);  // fields first, as a loaded scene sets them before Awake
        sky = go->AddComponent<SkyBackdrop>();
        sky->target = camera->transform();
        sky->topColor = kTop;
        sky->horizonColor = kHorizon;
        sky->distance = 140;
        sky->width = 360;
        sky->bottomElevation = -4;
        sky->topElevation = 55;
        sky->bands = 48;
        go->SetActive(true);
    }
    // Height above eye level at which a line of sight with this elevation, in degrees, meets the
    // wall. Negative elevations give negative heights.
    float HeightAt(float elevation) const { return sky->distance * std::tan(elevation * kDegrees); }
};

void ExpectColorNear(const Color& seen, const Color& want, const char* what) {
    EXPECT_NEAR(seen.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(seen.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(seen.b, want.b, 1e-4f) << what;
    EXPECT_EQ(seen.a, 1) << what;
}
}  // namespace

TEST(SkyBackdrop, IsOneRendererWhoseRowsCarryTheGradientEasedFromTheHorizonToTheTop) {
    SkyWorld w;
    std::vector<MeshRenderer*> renderers;
    w.sky->gameObject()->GetComponentsInChildren(renderers);
    ASSERT_EQ(renderers.size(), 1u);
    EXPECT_EQ(w.sky->transform()->childCount(), 1);
    const Mesh* mesh = w.sky->mesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(renderers[0]->mesh().get(), mesh);
    EXPECT_FALSE(renderers[0]->sharedMaterial()->lit) << "the sky takes no light and no fog";
    EXPECT_EQ(renderers[0]->sharedMaterial()->color, Color::White()) << "the colours are the vertices'";

    const auto& v = mesh->vertices();
    const auto& c = mesh->colors();
    ASSERT_EQ(c.size(), v.size());
    // The 48 bands have 49 edges, and the horizon row makes 50, with a left and a right vertex
    // each: 100 vertices in all.
    ASSERT_EQ(v.size(), 2u * (48 + 1 + 1)) << "a row at each band edge, and one on the horizon";
    for (size_t i = 0; i < v.size(); i += 2) {
        SCOPED_TRACE("row " + std::to_string(i / 2));
        EXPECT_FLOAT_EQ(v[i].x, -180);
        EXPECT_FLOAT_EQ(v[i + 1].x, 180);
        EXPECT_EQ(v[i].y, v[i + 1].y);
        EXPECT_EQ(c[i], c[i + 1]);
        // Index i - 1 is the right vertex of the row below, whose height was already found equal
        // to its left one.
        if (i > 0) EXPECT_GT(v[i].y, v[i - 1].y) << "rows from the bottom up";
        // Below the horizon the horizon's colour; above it the top's, eased in.
        float t = std::clamp(std::atan(v[i].y / 140) / kDegrees / 55, 0.0f, 1.0f);
        // Here t is the row's elevation as a share of the 55 degree top, and 1 - (1 - t)² makes
        // the colour change fastest near the horizon. At 27.5 degrees t is 0.5 and the row is
        // already 0.75 of the way to the top colour. Below the horizon t clamps to 0, which leaves
        // the plain horizon colour.
        ExpectColorNear(c[i], math::Lerp(kHorizon, kTop, 1 - (1 - t) * (1 - t)), "row colour");
    }
    EXPECT_NEAR(v.front().y, w.HeightAt(-4), 1e-3f);
    ExpectColorNear(c.front(), kHorizon, "bottom");
    EXPECT_NEAR(v.back().y, w.HeightAt(55), 1e-3f);
    ExpectColorNear(c.back(), kTop, "top");
    // Finds the lowest row that is not below eye level. It has to lie at exactly 0, otherwise the
    // gradient would begin part way through a band.
    size_t horizon = 0;
    while (horizon < v.size() && v[horizon].y < 0) horizon += 2;
    ASSERT_LT(horizon, v.size());
    EXPECT_EQ(v[horizon].y, 0) << "the colour starts to change on a row";
    ExpectColorNear(c[horizon], kHorizon, "horizon");

    // Every band is two triangles facing the camera: clockwise seen from in front of the wall.
    const auto& idx = mesh->indices();
    ASSERT_EQ(idx.size(), 6u * (v.size() / 2 - 1));
    for (size_t i = 0; i < idx.size(); i += 3) {
        // The wall stands on the +z side of the camera, so a normal with negative z points back at
        // the viewer. A flipped index order would turn the sign.
        Vector3 front = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
        EXPECT_LT(front.z, 0) << "triangle " << i / 3;
    }
}

TEST(SkyBackdrop, StandsItsDistanceAheadOfTheCameraLevelWithItsEyeWhereverTheCameraGoes) {
    SkyWorld w;
    const Transform* wall = w.sky->transform()->GetChild(0);
    // The second stop differs from the first on all three axes, so a wall that ignored one of them
    // would be caught.
    const Vector3 stops[] = {{3, 9, -11}, {-2.5f, 12, 240}};
    for (const Vector3& at : stops) {
        w.camera->transform()->SetPosition(at);
        w.tw.Tick();
        // Rows run from the bottom up with left before right, so the last but one vertex is the
        // top left corner and vertex 1 is the bottom right. Opposite corners together show that
        // the wall is neither turned nor scaled.
        const Vector3 topLeft = wall->TransformPoint(w.sky->mesh()->vertices().end()[-2]);
        EXPECT_NEAR(topLeft.x, at.x - 180, 1e-3f);
        EXPECT_NEAR(topLeft.y, at.y + w.HeightAt(55), 1e-3f);
        EXPECT_NEAR(topLeft.z, at.z + 140, 1e-3f);
        const Vector3 bottomRight = wall->TransformPoint(w.sky->mesh()->vertices()[1]);
        EXPECT_NEAR(bottomRight.x, at.x + 180, 1e-3f);
        EXPECT_NEAR(bottomRight.y, at.y + w.HeightAt(-4), 1e-3f);
        EXPECT_NEAR(bottomRight.z, at.z + 140, 1e-3f);
    }
}
