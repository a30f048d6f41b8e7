/*
 * These tests drive a CameraBrain frame by frame and check which virtual camera it picks, how it
 * blends between two of them and what it writes to the real Camera beside it. A test sets
 * priorities or enabled states, ticks the world, then compares the brain's own transform with a
 * worked position. Blend progress is counted in frames of a fixed step, so the tick counts are
 * part of the expected values. Most scenarios tick once before a switch, since the first camera
 * shown is a cut and a blend needs something on screen to start from.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "RigTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/rig/CameraBrain.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace rig_tests;
using testing_support::TestWorld;

namespace {
// dt of 1/8 s keeps the sums of frame times exact: a 2 s blend is exactly 16 frames.
constexpr float kDt = 0.125f;

// Camera and brain sit on the same object, so the brain's transform is the position of the
// picture. The 2 s blend time set here is what the tick counts in the tests rely on.
struct BrainTest : ::testing::Test {
    TestWorld tw;
    CameraBrain* brain = nullptr;
    Camera* camera = nullptr;

    BrainTest() {
        GameObject* go = tw.world.CreateGameObject("Main Camera");
        camera = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
        brain->SetDefaultBlendTime(2.0f);
    }
    // Passes the fixed step explicitly; with another step, 16 ticks would no longer add up to one
    // blend.
    void Tick(int frames = 1) { tw.Tick(frames, kDt); }
    Vector3 shown() const { return brain->transform()->position(); }
};
}  // namespace

TEST_F(BrainTest, LiveCameraIsTheHighestPriorityThenTheMostRecentlyEnabled) {
    VirtualCamera* a = MakeCamera(tw.world, "A", 10);
    VirtualCamera* b = MakeCamera(tw.world, "B", 20);
    VirtualCamera* c = MakeCamera(tw.world, "C", 10);
    Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b) << "higher priority wins over later enabling";

    // All three cameras now share priority 10, so only the order of enabling decides.
    b->SetPriority(10);
    Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), c) << "equal priorities: C was enabled last";

    // Toggling without a tick in between is enough to renew the camera's place in the order.
    a->SetEnabled(false);
    a->SetEnabled(true);
    Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a) << "enabling again makes it the most recent";

    a->gameObject()->SetActive(false);
    Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), c) << "a deactivated camera drops out";

    // With A inactive and C destroyed, B is the last candidate, and the brain must not keep hold
    // of the destroyed camera.
    tw.world.DestroyImmediate(c->gameObject());
    Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);

    b->SetEnabled(false);
    Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(BrainTest, BlendsOverTheDefaultTimeEasedInAndOut) {
    VirtualCamera* a = MakeCamera(tw.world, "A", 10, {0, 0, 0});
    VirtualCamera* b = MakeCamera(tw.world, "B", 5, {8, 4, 0});
    // The two lenses differ in every value, so each blended field can be told apart at the
    // midpoint.
    a->SetLens({40, 0.5f, 500, 3});
    b->SetLens({60, 1.0f, 1000, 5});
    b->transform()->SetEulerAngles({0, 90, 0});
    Tick();
    EXPECT_FALSE(brain->IsBlending()) << "the first camera is a cut";
    ExpectNear(shown(), {0, 0, 0});
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 40);

    b->SetPriority(20);
    Tick(4);  // a quarter of the way: smoothstep(0.25) = 0.15625, not the linear 0.25
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveVirtualCamera(), b) << "the incoming camera is active from the start of the blend";
    ExpectNear(shown(), Vector3{8, 4, 0} * 0.15625f);

    Tick(4);  // midpoint: the eased weight is one half
    EXPECT_TRUE(brain->IsBlending());
    ExpectNear(shown(), {4, 2, 0});
    // Halfway between the lenses: (40 + 60) / 2 = 50 for the field of view, and likewise 0.75, 750
    // and 4 below.
    EXPECT_NEAR(camera->fieldOfView(), 50, 1e-4);
    EXPECT_NEAR(camera->nearClipPlane(), 0.75f, 1e-5);
    EXPECT_NEAR(camera->farClipPlane(), 750, 1e-3);
    EXPECT_NEAR(camera->orthographicSize(), 4, 1e-5);
    // Rotation blends along with position: half of the 90 degree turn.
    EXPECT_NEAR(brain->transform()->eulerAngles().y, 45, 1e-3);

    Tick(7);
    EXPECT_TRUE(brain->IsBlending()) << "15 of 16 frames";
    Tick();
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(shown(), {8, 4, 0});
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 60);
}

// Game code changes priorities in its per-frame calls and polls the brain before the camera
// stage of the same frame has run.
TEST_F(BrainTest, AnswersForTheCurrentPrioritiesBeforeTheCameraStage) {
    VirtualCamera* a = MakeCamera(tw.world, "A", 10, {0, 0, 0});
    VirtualCamera* b = MakeCamera(tw.world, "B", 5, {8, 0, 0});
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_FALSE(brain->IsBlending()) << "nothing shown yet: the first camera is a cut";
    Tick();
    b->SetPriority(20);
    // No tick has run since the priority changed, so the brain has to work out the answer when
    // asked rather than return the result of the last frame.
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_TRUE(brain->IsBlending());
    // 16 frames of 1/8 s are exactly the 2 s blend, which leaves B fully live before the next
    // switch.
    Tick(16);
    EXPECT_FALSE(brain->IsBlending());
    b->SetPriority(1);
    // Set after the priority change but before the brain is asked again, and the switch still uses
    // the new time of zero.
    brain->SetDefaultBlendTime(0);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_FALSE(brain->IsBlending()) << "a cut is never a blend";
}

TEST_F(BrainTest, ABlendTimeOfZeroCuts) {
    MakeCamera(tw.world, "A", 10, {0, 0, 0});
    VirtualCamera* b = MakeCamera(tw.world, "B", 5, {8, 0, 0});
    brain->SetDefaultBlendTime(0);
    Tick();
    b->SetPriority(20);
    Tick();
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(shown(), {8, 0, 0});
}

TEST_F(BrainTest, TheOutgoingCameraKeepsMovingDuringTheBlend) {
    VirtualCamera* a = MakeCamera(tw.world, "A", 10, {0, 0, 0});
    VirtualCamera* b = MakeCamera(tw.world, "B", 5, {8, 0, 0});
    Tick();
    b->SetPriority(20);
    // A moves after it has lost priority. Halfway between (0, 6, 0) and (8, 0, 0) is (4, 3, 0); a
    // start pose frozen at the switch would give (4, 0, 0).
    a->transform()->SetPosition({0, 6, 0});
    Tick(8);
    ExpectNear(shown(), {4, 3, 0});
}

TEST_F(BrainTest, AChangeInTheMiddleOfABlendStartsFromWhatIsOnScreen) {
    MakeCamera(tw.world, "A", 10, {0, 0, 0});
    VirtualCamera* b = MakeCamera(tw.world, "B", 5, {8, 0, 0});
    VirtualCamera* c = MakeCamera(tw.world, "C", 5, {8, 8, 0});
    Tick();
    b->SetPriority(20);
    Tick(8);
    // B's blend is at its midpoint, so this is (4, 0, 0). One frame towards C has the weight 3/256
    // - 2/4096, about 0.0112, which puts the picture near (4.045, 0.09, 0).
    Vector3 before = shown();
    c->SetPriority(30);
    Tick();
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveVirtualCamera(), c);
    // One frame in, the picture has moved a sixteenth of the eased way from where it was towards
    // C: no jump back to A or on to B.
    ExpectNear(shown(), before + (Vector3{8, 8, 0} - before) * CameraBrain::BlendCurve(1.0f / 16));
    // The interrupting blend gets the full 2 s of its own: one frame above and 15 here.
    Tick(15);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(shown(), {8, 8, 0});
}

TEST_F(BrainTest, FrozenTimeHoldsTheBlend) {
    MakeCamera(tw.world, "A", 10, {0, 0, 0});
    VirtualCamera* b = MakeCamera(tw.world, "B", 5, {8, 0, 0});
    Tick();
    b->SetPriority(20);
    Tick(8);
    tw.world.time().timeScale = 0;
    // 40 frames would finish the blend more than twice over if it ran on unscaled time.
    Tick(40);
    EXPECT_TRUE(brain->IsBlending());
    ExpectNear(shown(), {4, 0, 0});
    tw.world.time().timeScale = 1;
    // The 8 frames before the freeze and these 8 make up the 16, so the frozen ones counted for
    // nothing.
    Tick(8);
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(BrainTest, ActivationCallbackNamesIncomingAndOutgoing) {
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> calls;
    // Registered before any camera exists, so that the very first activation is recorded too.
    brain->SetCameraActivated([&](VirtualCamera* in, VirtualCamera* out) { calls.emplace_back(in, out); });
    VirtualCamera* a = MakeCamera(tw.world, "A", 10);
    VirtualCamera* b = MakeCamera(tw.world, "B", 5);
    Tick(3);
    b->SetPriority(20);
    Tick(3);
    using Call = std::pair<VirtualCamera*, VirtualCamera*>;
    // Three ticks on each camera yield one call per switch, not one per frame. B's call arrives
    // only 3 frames into its 16-frame blend, so it does not wait for the end. The first camera has
    // no predecessor and gets null.
    EXPECT_EQ(calls, (std::vector<Call>{{a, nullptr}, {b, a}}));
}
