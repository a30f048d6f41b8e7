/*
 * Checks how a CameraController reacts to gameplay events inside a LevelEndWorld. Column size
 * events change the forward damping of the player camera. Reaching the level end starts a dolly
 * sweep, after which the brain blends to the level end camera and one ready event goes out. The
 * sweep tests step frames by hand, because the length of the first frame fixes how far the dolly
 * moves on each later one.
 */
#include <gtest/gtest.h>

#include "game/gameplay/levelend/LevelEndWorld.h"

using namespace levelend_tests;

namespace {

// Samples the dolly in LateUpdate, once per frame while the sweep is on, so the number of samples
// is the number of sweep frames. The controller must be assigned before the first tick, as it is
// read without a null check.
struct PathWatch : engine::Component {
    ENGINE_OBJECT(PathWatch, engine::Component, "Tests.PathWatch")
public:
    CameraController* controller = nullptr;
    std::vector<float> positions;
    void LateUpdate() override {
        if (controller->isUsingDolly) positions.push_back(controller->levelEndDolly->pathPosition());
    }
};

}  // namespace

TEST(CameraController, ForwardDampingFollowsTheColumnSizeWithinTheAuthoredRange) {
    LevelEndWorld lw(1);
    CameraController* camera = lw.controller();
    camera->ZDampingCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::FollowBody* body = camera->playerCameraTransposer.get();
    ASSERT_TRUE(body);
    EXPECT_EQ(body, lw.Object("PlayerCamera")->GetComponent<engine::FollowBody>());
    float xDamping = body->xDamping();

    // With the linear curve the expected damping is 0.2 + total / 50, held at 1.2 from 50 pieces
    // up: 25 gives 0.7 and 80 still gives 1.2. The order matters, because the last total, 10, is
    // the column the shaves below start from.
    struct Case {
        int total;
        float damping;
    } cases[] = {{0, 0.2f}, {25, 0.7f}, {50, 1.2f}, {80, 1.2f}, {10, 0.4f}};
    for (const Case& c : cases) {
        Pellora::EventManager::Send(Events::MovePlayerVerticalEvent::Create(1, c.total, false));
        EXPECT_FLOAT_EQ(body->zDamping(), c.damping) << c.total << " pieces";
    }
    EXPECT_FLOAT_EQ(body->xDamping(), xDamping) << "only the forward axis changes";

    // Twelve shaves take the 10 pieces of the last case to -2. The damping must stay at its 0.2
    // floor instead of following the negative count.
    for (int i = 0; i < 12; ++i) Pellora::EventManager::Send(Events::ShaveHairEvent::Create(4));
    EXPECT_EQ(camera->hairStackCount, -2) << "shaves count down past an empty column";
    EXPECT_FLOAT_EQ(body->zDamping(), 0.2f);
}

TEST(CameraController, LevelLoadPointsTheLevelEndCamerasAtTheBraid) {
    LevelEndWorld lw(1);
    CameraController* camera = lw.controller();
    EXPECT_EQ(camera->levelEndVirtualCamera->follow(), lw.braid());
    EXPECT_EQ(camera->levelEndDollyCamera->lookAt(), lw.braid());
    EXPECT_EQ(camera->levelEndDolly.get(), lw.Object("LevelEndDollyCamera")->GetComponent<engine::TrackedDollyBody>());
    EXPECT_EQ(camera->cameraBrain.get(), lw.brain);
    EXPECT_EQ(lw.brain->ActiveVirtualCamera(), camera->playerVirtualCamera.get());
}

TEST(CameraController, TheFirstFrameOfTheSweepSetsItsStep) {
    // The step is the first frame's length times 8, which covers 16 path units in 2 s. A first
    // frame of 1/32 s gives 0.25, so positions 0 to 16 take 65 samples. A frame of 0.3 s gives
    // 2.4, and the seventh sample, 14.4, is the last because 16.8 would pass the end.
    struct Case {
        float firstFrame;
        size_t positions;
        float step;
    } cases[] = {{1.0f / 32, 65, 0.25f}, {1.0f / 16, 33, 0.5f}, {0.3f, 7, 2.4f}};
    for (const Case& c : cases) {
        LevelEndWorld lw(2);
        auto* watch = lw.w.world.CreateGameObject("Watch")->AddComponent<PathWatch>();
        watch->controller = lw.controller();
        lw.ReachEnd(c.firstFrame);
        EXPECT_EQ(lw.controller()->playerVirtualCamera->priority(), 1);
        EXPECT_EQ(lw.controller()->levelEndDollyCamera->priority(), 11);
        EXPECT_EQ(lw.controller()->levelEndVirtualCamera->priority(), 10);
        // These frames last 1/60 s whatever the first one was, so a step recomputed per frame
        // would fail the position checks. The limit of 100 ends the loop if the sweep never
        // finishes.
        for (int i = 0; i < 100 && lw.controller()->isUsingDolly; ++i) lw.w.Tick(1, 1.0f / 60);
        ASSERT_EQ(watch->positions.size(), c.positions) << "first frame " << c.firstFrame;
        for (size_t i = 0; i < watch->positions.size(); ++i)
            EXPECT_NEAR(watch->positions[i], c.step * static_cast<float>(i), 1e-4) << i;
        EXPECT_LE(watch->positions.back(), 16.0f);
        // Dropping the dolly from 11 to 1 leaves the level end camera, at 10, with the highest
        // priority of the three.
        EXPECT_EQ(lw.controller()->levelEndDollyCamera->priority(), 1);
        EXPECT_TRUE(lw.controller()->levelEndStarted);
    }
}

TEST(CameraController, TheReadyEventWaitsForTheBlendAndGoesOutOncePerLevelEnd) {
    LevelEndWorld lw(2);
    lw.ReachEnd(1.0f / 60);
    int frames = 0;
    while (lw.readyEvents == 0 && frames < 600) {
        lw.w.Tick();
        ++frames;
    }
    // 2 s of sweep at 1/60 s a step, then the brain's 0.5 s blend.
    EXPECT_NEAR(frames, 120 + 30, 3);
    EXPECT_FALSE(lw.brain->IsBlending());
    EXPECT_FALSE(lw.controller()->levelEndStarted);
    // Three more seconds give a repeated ready event time to show up.
    lw.w.TickSeconds(3);
    EXPECT_EQ(lw.readyEvents, 1);
}

TEST(CameraController, ASecondEntryRestartsTheSweepAndStillGivesOneReadyEvent) {
    LevelEndWorld lw(2);
    Pellora::EventManager::Send(Events::ReachedLevelEndEvent::Create(2, 20));
    // Forty frames take the dolly about 5.3 units along the path, well clear of the 1.0 limit that
    // the restart is checked against.
    lw.w.Tick(40);
    Pellora::EventManager::Send(Events::ReachedLevelEndEvent::Create(2, 20));
    lw.w.Tick();
    EXPECT_LT(lw.controller()->levelEndDolly->pathPosition(), 1.0f) << "back at the start of the path";
    lw.w.TickSeconds(6);
    EXPECT_EQ(lw.readyEvents, 1);
}
