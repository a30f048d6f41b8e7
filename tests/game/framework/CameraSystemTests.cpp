/*
 * Checks how the camera service finds the main and UI cameras by tag, keeps them while they live,
 * maps world points from one view to the other and shakes the main camera. The lookup happens on
 * request, so a test can add its cameras after the service exists. A found camera is reused until
 * it is destroyed, after which the next request searches again.
 */
#include <gtest/gtest.h>

#include "FrameworkTestWorld.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/framework/cameras/CameraSystem.h"

using namespace framework_tests;
using Pellora::Orvo;
using Pellora::Systems::Cameras::CameraSystem;

namespace {

struct CameraSystemTest : ::testing::Test {
    FrameworkTestWorld w;
    CameraSystem* cameras = nullptr;
    CameraSystemTest() {
        w.AddAppSystem();
        cameras = Orvo::GetSystem<CameraSystem>();
    }
    engine::Camera* AddCamera(const char* tag, engine::Scene* scene = nullptr) {
        engine::GameObject* go = w.world.CreateGameObject(tag, scene);
        // The tag is what the service searches by; the object's name is merely set to the same
        // text.
        go->SetTag(tag);
        return go->AddComponent<engine::Camera>();
    }
};

// Compares within a small tolerance, since the positions come out of float arithmetic and will not
// match exactly.
void ExpectNear(const engine::Vector3& a, const engine::Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

}  // namespace

TEST_F(CameraSystemTest, ACameraIsLookedUpOnceAndKeptWhileItLives) {
    engine::Camera* ui = AddCamera("UICamera");
    EXPECT_EQ(cameras->UICamera(), ui);
    // A second search would find the other camera now.
    ui->gameObject()->SetTag("Untagged");
    AddCamera("UICamera");
    EXPECT_EQ(cameras->UICamera(), ui);
}

TEST_F(CameraSystemTest, ACameraOfAnUnloadedSceneIsLookedUpAgain) {
    engine::Scene* first = w.world.CreateScene("scenes/UIFirst.json");
    AddCamera("UICamera", first);
    engine::Camera* main = AddCamera("MAINCamera");
    // Both lookups are made before the unload, so that there are kept cameras to go stale. The
    // main camera is not in the unloaded scene and must come through unchanged.
    ASSERT_NE(cameras->UICamera(), nullptr);
    EXPECT_EQ(cameras->MainCamera(), main);
    w.world.UnloadScene(first);
    engine::Scene* second = w.world.CreateScene("scenes/UISecond.json");
    engine::Camera* next = AddCamera("UICamera", second);
    EXPECT_EQ(cameras->UICamera(), next);
    EXPECT_EQ(cameras->MainCamera(), main);
}

TEST_F(CameraSystemTest, AMissingCameraIsNullAndLogged) {
    EXPECT_EQ(cameras->MainCamera(), nullptr);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "'MAINCamera'"));
    cameras->Shake(nullptr, 0.5f, 1, 10, 90, true);  // no camera: nothing happens
}

TEST_F(CameraSystemTest, TheCentreOfTheMainViewMapsOntoTheUICameraCentreLineAtTheSameDepth) {
    engine::Camera* main = AddCamera("MAINCamera");
    main->transform()->SetPosition({0, 1, 0});
    engine::Camera* ui = AddCamera("UICamera");
    // Moved and turned by 90 degrees, so a mapping that used the main camera's position or axes by
    // mistake would miss.
    ui->transform()->SetPosition({200, 50, -30});
    ui->transform()->SetEulerAngles({0, 90, 0});
    // This point lies 10 units straight ahead of the main camera at (0, 1, 0), so it must land 10
    // units along the UI camera's forward axis.
    engine::Vector3 centre = cameras->FromMainWorldPointToUIWorldPoint({0, 1, 10});
    ExpectNear(centre, ui->transform()->position() + ui->transform()->forward() * 10.0f);
    // An off-centre point must keep its screen position in both views. The comparison includes z,
    // so its depth must match as well.
    engine::Vector3 screen = main->WorldToScreenPoint({2, 3, 10});
    ExpectNear(ui->WorldToScreenPoint(cameras->FromMainWorldPointToUIWorldPoint({2, 3, 10})), screen);
}

TEST_F(CameraSystemTest, AShakeMovesTheMainCameraAndPutsItBack) {
    engine::Camera* main = AddCamera("MAINCamera");
    main->transform()->SetPosition({1, 2, 3});
    cameras->Shake(nullptr, 0.5f, 1, 10, 90, false);
    w.Tick(10);
    // Any visible offset will do: the exact path of the shake is left open.
    EXPECT_GT(glm::length(main->transform()->position() - engine::Vector3{1, 2, 3}), 1e-4f);
    // Longer than the 0.5 s shake, so it has ended and the camera must be back where it began.
    w.TickSeconds(1);
    ExpectNear(main->transform()->position(), {1, 2, 3});
}
