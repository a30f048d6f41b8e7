/*
 * Checks how a Camera maps between world space, screen pixels and clip space, and which camera
 * counts as the main one. The fixture sets a 1080 x 1920 screen and tilts one camera about all
 * three axes; tests with simple expected numbers reset it to the origin first. Screen points hold
 * pixels from the bottom left corner in x and y, and the depth along the view axis in z.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
struct CameraTest : ::testing::Test {
    TestWorld tw;
    Camera* camera = nullptr;

    CameraTest() {
        Screen::Of(tw.world).SetSize(1080, 1920);
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition({2, 8, -10});
        go->transform()->SetEulerAngles({25, 15, 5});
        camera = go->AddComponent<Camera>();
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// These all lie in front of the fixture's camera, as the perspective divide needs; the last is
// only about 0.44 along its view axis.
const Vector3 kWorldPoints[] = {{0, 0, 0}, {3, -1, 5}, {-4, 2, 20}, {10, 10, 40}, {2, 8, -9.5f}};
}  // namespace

TEST_F(CameraTest, PointOnTheViewAxisProjectsToTheScreenCentreAtItsDistance) {
    Transform* t = camera->transform();
    for (bool ortho : {false, true}) {
        camera->SetOrthographic(ortho);
        Vector3 s = camera->WorldToScreenPoint(t->position() + t->forward() * 7.0f);
        ExpectNear(s, {540, 960, 7}, 1e-3f);
    }
}

TEST_F(CameraTest, PerspectiveScreenEdgesFollowTheVerticalFieldOfView) {
    camera->transform()->SetPositionAndRotation({0, 0, 0}, math::Identity());
    camera->SetFieldOfView(90);  // tan(45) = 1: the top edge at depth d is d up
    ExpectNear(camera->WorldToScreenPoint({0, 4, 4}), {540, 1920, 4}, 1e-2f);
    // The view is as much narrower than high as the screen is: 4 * 1080 / 1920 = 2.25 at depth 4.
    float halfWidth = 4.0f * 1080.0f / 1920.0f;
    ExpectNear(camera->WorldToScreenPoint({-halfWidth, -4, 4}), {0, 0, 4}, 1e-2f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeightAtAnyDepth) {
    camera->transform()->SetPositionAndRotation({0, 0, 0}, math::Identity());
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    ExpectNear(camera->WorldToScreenPoint({0, 5, 1}), {540, 1920, 1}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint({0, 5, 300}), {540, 1920, 300}, 1e-2f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    for (bool ortho : {false, true}) {
        camera->SetOrthographic(ortho);
        camera->SetOrthographicSize(7);
        camera->SetFieldOfView(50);
        for (const Vector3& p : kWorldPoints) {
            SCOPED_TRACE(testing::Message() << (ortho ? "ortho " : "perspective ") << p.x << "," << p.y << "," << p.z);
            // The z from the inner call carries the depth, without which a pixel would stand for a
            // whole ray.
            ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p, 1e-4f);
        }
        for (const Vector3& s : {Vector3{0, 0, 1}, Vector3{1080, 1920, 30}, Vector3{300, 1500, 0.5f}}) {
            ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(s)), s, 1e-2f);
        }
    }
}

TEST_F(CameraTest, ProjectionFollowsAScreenResize) {
    Vector3 p{3, -1, 5};
    Vector3 before = camera->WorldToScreenPoint(p);
    Screen::Of(tw.world).SetSize(540, 960);
    Vector3 after = camera->WorldToScreenPoint(p);
    // Both sizes have the aspect 0.5625, so the pixels halve and the depth stays as it was.
    ExpectNear(after, {before.x / 2, before.y / 2, before.z}, 1e-3f);
    EXPECT_EQ(camera->pixelWidth(), 540);
}

TEST_F(CameraTest, MatricesAgreeWithTheScreenMapping) {
    for (bool ortho : {false, true}) {
        camera->SetOrthographic(ortho);
        for (const Vector3& p : kWorldPoints) {
            // The product puts the point in clip space, the division by w gives coordinates from
            // -1 to 1 inside the view, and (n + 1) / 2 times the screen size turns those into
            // pixels: 0 becomes 540 across.
            Vector4 clip = camera->projectionMatrix() * camera->viewMatrix() * Vector4(p, 1);
            Vector3 ndc = Vector3(clip) / clip.w;
            Vector3 s = camera->WorldToScreenPoint(p);
            EXPECT_NEAR((ndc.x + 1) * 0.5f * 1080, s.x, 0.05f);
            EXPECT_NEAR((ndc.y + 1) * 0.5f * 1920, s.y, 0.05f);
        }
    }
}

// The tag wins over depth, and depth decides only when no usable camera is tagged. Disabled or
// inactive cameras do not count, so the result can be null.
TEST_F(CameraTest, MainIsTheTaggedCameraOrElseTheLowestDepth) {
    EXPECT_EQ(Camera::main(), camera);  // the only one
    auto* ui = GameObject::Create("UI")->AddComponent<Camera>();
    ui->SetDepth(-5);
    EXPECT_EQ(Camera::main(), ui);  // nothing tagged: the lowest depth

    camera->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), camera);

    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), ui);
    ui->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}
