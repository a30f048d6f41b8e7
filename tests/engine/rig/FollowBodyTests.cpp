/*
 * These tests check how FollowBody moves a virtual camera to its follow target plus an offset. A
 * new target is joined at once, and later movement is damped separately on each axis. The tests
 * therefore tick once to settle the camera, move the target, tick again and measure the gap
 * between goal() and at(). Damping is expressed as the seconds needed to close 99% of a gap, which
 * gives the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RigTestSupport.h"
#include "engine/rig/FollowBody.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace rig_tests;
using testing_support::TestWorld;

namespace {
struct FollowTest : ::testing::Test {
    TestWorld tw;
    Transform* target = nullptr;
    VirtualCamera* camera = nullptr;
    FollowBody* body = nullptr;
    const Vector3 offset{0, 2, -5};

    FollowTest() {
        target = tw.world.CreateGameObject("Player")->transform();
        // Starts far from the goal of (0, 2, -5), so joining at once is clearly different from
        // damping.
        camera = MakeCamera(tw.world, "PlayerCamera", 10, {50, 50, 50});
        body = camera->gameObject()->AddComponent<FollowBody>();
        body->SetFollowOffset(offset);
        body->SetXDamping(1);
        body->SetYDamping(1);
        body->SetZDamping(1);
        camera->SetFollow(target);
    }
    // Where the camera would stand with no lag, recomputed from the target's present position on
    // each call.
    Vector3 goal() const { return target->position() + offset; }
    Vector3 at() const { return camera->transform()->position(); }
};
}  // namespace

TEST_F(FollowTest, JoinsANewTargetAtOnceThenDampsTowardsIt) {
    tw.Tick();
    ExpectNear(at(), goal());

    target->SetPosition({3, 1, 20});
    float error = glm::length(goal() - at());
    int frames = 0;
    // The frame limit ends the loop if the gap never closes. Inside it, a single frame that fails
    // to shrink the gap fails the test.
    while (error >= 1e-3f && frames < 600) {
        tw.Tick();
        ++frames;
        float now = glm::length(goal() - at());
        ASSERT_LT(now, error) << "frame " << frames;
        error = now;
    }
    // 99% of the gap per second of damping: about 2.5 s to shrink 20 units below 1e-3.
    EXPECT_LT(error, 1e-3f);
    EXPECT_NEAR(frames, 130, 10);
    tw.Tick(120);
    EXPECT_LT(glm::length(goal() - at()), 1e-3f) << "it settles, no overshoot";
}

TEST_F(FollowTest, DampingIsTheTimeToCloseNinetyNinePercentAtAnyFrameRate) {
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        target->SetPosition({0, 0, 0});
        // Clears the lag left by the previous rate, so that the next tick joins the target and
        // each rate starts from a gap of zero.
        body->Snap();
        tw.Tick();
        body->SetZDamping(0.5f);
        target->SetPosition({0, 0, 10});
        tw.TickSeconds(0.5f, 1.0f / fps);
        // One full damping time leaves 1% of the 10 units, which is 0.1, whether it took 15, 30 or
        // 72 frames.
        EXPECT_NEAR(goal().z - at().z, 0.1f, 2e-3f) << fps << " fps";
    }
}

TEST_F(FollowTest, EachAxisHasItsOwnDampingAndChangesTakeEffectAtRunTime) {
    tw.Tick();
    body->SetXDamping(0);  // rigid
    body->SetYDamping(2);
    // The same step on all axes makes the remaining gaps directly comparable.
    target->SetPosition({4, 4, 4});
    tw.Tick();
    EXPECT_FLOAT_EQ(at().x, goal().x);
    float yGapSlow = goal().y - at().y;
    float zGap = goal().z - at().z;
    EXPECT_GT(yGapSlow, zGap) << "y damps twice as long as z";
    EXPECT_GT(zGap, 0.0f);

    body->SetYDamping(0);
    tw.Tick();
    EXPECT_FLOAT_EQ(at().y, goal().y) << "the new damping applies from the next frame";
    EXPECT_LT(goal().z - at().z, zGap);
}

TEST_F(FollowTest, NothingDampedMovesWhileTimeIsFrozen) {
    tw.Tick();
    // Zero damping does not depend on elapsed time, so x still follows in the frozen frames while
    // y and z stay put.
    body->SetXDamping(0);
    target->SetPosition({6, 6, 6});
    tw.world.time().timeScale = 0;
    Vector3 before = at();
    tw.Tick(10);
    EXPECT_FLOAT_EQ(at().y, before.y);
    EXPECT_FLOAT_EQ(at().z, before.z);
    EXPECT_FLOAT_EQ(at().x, goal().x) << "a rigid axis stays locked to the target";
}

TEST_F(FollowTest, ASwitchOfTargetIsJoinedAtOnce) {
    tw.Tick();
    Transform* other = tw.world.CreateGameObject("Braid")->transform();
    // Far enough away that a damped move could not arrive in the single tick below. Changing the
    // target is sufficient; no Snap call is made.
    other->SetPosition({-30, 0, 100});
    camera->SetFollow(other);
    tw.Tick();
    ExpectNear(at(), other->position() + offset);
}
