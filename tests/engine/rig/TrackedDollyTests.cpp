/*
 * These tests place a virtual camera on a DollyPath through TrackedDollyBody and compare where it
 * stands with positions worked out by hand. A path position is a distance along the path, set
 * directly, by a tween or by auto dolly, and the camera moves to it when the world ticks. The path
 * can also be asked directly through EvaluatePosition, which needs no tick. The track object
 * stands away from the origin, so the expected values also show that waypoints are local to it.
 */
#include <gtest/gtest.h>

#include "RigTestSupport.h"
#include "engine/rig/TrackedDollyBody.h"
#include "engine/tween/TweenManager.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace rig_tests;
using testing_support::TestWorld;

namespace {
// An L of straight legs, 4 units along z then 3 along x, on an object standing at (10, 0, 0).
struct DollyTest : ::testing::Test {
    TestWorld tw;
    DollyPath* path = nullptr;
    VirtualCamera* camera = nullptr;
    TrackedDollyBody* dolly = nullptr;

    DollyTest() {
        GameObject* track = tw.world.CreateGameObject("LevelEndDolly");
        track->transform()->SetPosition({10, 0, 0});
        path = track->AddComponent<DollyPath>();
        path->SetType(SplineType::Linear);
        // Relative to the track object: the corner (0, 0, 4) is at (10, 0, 4) in the world.
        const Vector3 waypoints[] = {{0, 0, 0}, {0, 0, 4}, {3, 0, 4}};
        path->SetWaypoints(waypoints);
        camera = MakeCamera(tw.world, "LevelEndDollyCamera", 10);
        dolly = camera->gameObject()->AddComponent<TrackedDollyBody>();
        // The body does not look for a path by itself here; it is handed the one built above.
        dolly->SetPath(path);
    }
    Vector3 at() const { return camera->transform()->position(); }
};
}  // namespace

TEST_F(DollyTest, PathPositionsAreDistancesAlongThePath) {
    EXPECT_FLOAT_EQ(path->PathLength(), 7);
    struct Case {
        float position;
        Vector3 expected;
    };
    // For example, 5.5 uses up the first leg of 4 and goes 1.5 along the second, giving (1.5, 0,
    // 4) locally and (11.5, 0, 4) in the world.
    const Case cases[] = {
        {0, {10, 0, 0}},     // start
        {2, {10, 0, 2}},     // along the first leg
        {4, {10, 0, 4}},     // the corner
        {5.5f, {11.5f, 0, 4}},
        {7, {13, 0, 4}},     // end
        {-3, {10, 0, 0}},    // clamped at the start
        {12, {13, 0, 4}},    // clamped at the end
    };
    for (const Case& c : cases) {
        dolly->SetPathPosition(c.position);
        tw.Tick();
        // Names the position in a failure message, as all cases share one check.
        SCOPED_TRACE(c.position);
        ExpectNear(at(), c.expected);
    }
}

TEST_F(DollyTest, ASmoothPathStillPassesItsWaypointsAndEnds) {
    // The smooth curve bulges around the corner, so the corner is no longer at distance 4. The
    // test asks DistanceOfWaypoint for it instead.
    path->SetType(SplineType::CentripetalCatmullRom);
    EXPECT_GT(path->PathLength(), 0.0f);
    ExpectNear(path->EvaluatePosition(0), {10, 0, 0});
    ExpectNear(path->EvaluatePosition(path->DistanceOfWaypoint(1)), {10, 0, 4}, 1e-3f);
    ExpectNear(path->EvaluatePosition(path->PathLength()), {13, 0, 4});
}

TEST_F(DollyTest, ALoopedPathWrapsRound) {
    path->SetLooped(true);
    EXPECT_NEAR(path->PathLength(), 12, 1e-4);  // the closing leg is 5 long
    // Distances wrap by the length of 12 rather than clamp: 14 lands on 2, and -1 lands on 11.
    ExpectNear(path->EvaluatePosition(12 + 2), path->EvaluatePosition(2));
    ExpectNear(path->EvaluatePosition(-1), path->EvaluatePosition(11));
}

TEST_F(DollyTest, ATweenedPathPositionPlacesTheCameraInTheSameFrame) {
    // The tween runs from the current position of 0 to 7 in one second.
    auto& tweens = TweenManager::Current();
    tweens
        .To<float>([this] { return dolly->pathPosition(); }, [this](float v) { dolly->SetPathPosition(v); }, 7.0f,
                   1.0f, dolly)
        .SetEase(Ease::Linear);
    tw.TickSeconds(0.5f);
    EXPECT_NEAR(dolly->pathPosition(), 3.5f, 1e-3);
    // Passes only if tweens advance before the camera stage of a frame. In the other order the
    // camera would stand where the previous frame's value put it.
    ExpectNear(at(), path->EvaluatePosition(dolly->pathPosition()));
}

TEST_F(DollyTest, LooksAtItsTargetFromThePath) {
    Transform* braid = tw.world.CreateGameObject("LevelEndBraid")->transform();
    braid->SetPosition({10, 5, 20});
    camera->SetLookAt(braid);
    // The start, the corner and a point on the second leg, so the view direction differs each
    // time.
    for (float position : {0.0f, 4.0f, 6.0f}) {
        dolly->SetPathPosition(position);
        tw.Tick();
        // Uses the camera's position after the tick, so aiming must come after the move along the
        // path. Aiming from the old position would miss.
        ExpectNear(camera->transform()->forward(), glm::normalize(braid->position() - at()));
        EXPECT_NEAR(camera->transform()->right().y, 0, 1e-5) << "no roll";
    }
}

TEST_F(DollyTest, AutoDollyTakesThePointNearestTheFollowTarget) {
    Transform* player = tw.world.CreateGameObject("Player")->transform();
    player->SetPosition({12, 3, 9});  // above and beyond the second leg, nearest to (12, 0, 4)
    camera->SetFollow(player);
    // From here the body sets the path position itself; the test never calls SetPathPosition.
    dolly->SetAutoDolly(true);
    tw.Tick();
    // The nearest point is 2 units into the second leg: 4 + 2 = 6.
    EXPECT_NEAR(dolly->pathPosition(), 6, 1e-3);
    ExpectNear(at(), {12, 0, 4}, 1e-3f);
}

TEST_F(DollyTest, AMissingOrEmptyPathIsReportedOnceAndTheCameraStays) {
    // A position off the path, so any attempt to place the camera would show.
    camera->transform()->SetPosition({1, 2, 3});
    path->SetWaypoints({});
    tw.Tick(3);
    ExpectNear(at(), {1, 2, 3});
    dolly->SetPath(nullptr);
    tw.Tick(3);
    ExpectNear(at(), {1, 2, 3});
    // Six frames had an unusable path, but there are just two errors: one for the empty path and
    // one for the missing path. Changing the cause allows a new report.
    EXPECT_EQ(tw.log.Count(LogType::Error), 2u);
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "TrackedDollyBody on 'LevelEndDollyCamera': its path 'LevelEndDolly' has no waypoints"));
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "TrackedDollyBody on 'LevelEndDollyCamera': no path"));
}
