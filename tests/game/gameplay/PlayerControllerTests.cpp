/*
 * Tests how input and gameplay events move the player and its model. Sideways steps come either
 * through the EventSystem, which needs a tick, or by calling the input service directly, which
 * moves the player at once. Vertical moves, model hops and the final spin run as animations over
 * time, so those cases send an event, tick a measured time and read positions. Most expected
 * values follow from MakeSettings, above all the slide speed, the piece height of 0.25 and the
 * shave rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "RunnerTestWorld.h"
#include "engine/render/Animator.h"
#include "engine/tween/TweenManager.h"

using namespace gameplay_tests;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own world: a column
// of one piece and the player at height 0.
struct PlayerTest : ::testing::Test {
    RunnerWorld w;
    engine::EventSystem& events() { return w.events(); }
    /// One sideways step as the input service hands it over.
    void Drag(float dx) { w.input->DragExecuting({dx, 0}); }
    /// Metres one drag event of `dx` pixels moves the player in a 1/60 s frame.
    float Step(float dx) const { return w.settings->slideSpeed * (1.0f / 60) * std::abs(dx) / w.controller->WindowWidth(); }
};

}  // namespace

// The world's constructor has already ticked after building the player, so the controller's first
// frame is over before the test body starts.
TEST_F(PlayerTest, FirstFrameReadsTheWindowWidthAndSubscribesTheFiveCallbacks) {
    EXPECT_FLOAT_EQ(w.controller->WindowWidth(), 1080);
    EXPECT_TRUE(w.controller->HasInputs());
    EXPECT_EQ(w.input->OnPanBegan.listenerCount(), 1u);
    EXPECT_EQ(w.input->OnPanExecuting.listenerCount(), 1u);
    EXPECT_EQ(w.input->OnPanEnded.listenerCount(), 1u);
    EXPECT_EQ(w.input->OnDown.listenerCount(), 1u);
    EXPECT_EQ(w.input->OnUp.listenerCount(), 1u);
    EXPECT_EQ(w.input->OnTap.listenerCount(), 0u);
}

TEST_F(PlayerTest, TheFirstTouchStartsTheRunAndTheDragsSteerBetweenTheBoundaries) {
    w.Tick(10);
    EXPECT_FLOAT_EQ(w.player()->position().z, 0) << "no run before the first touch";

    events().InjectPointerDown(0, {540, 960});
    w.Tick();
    EXPECT_TRUE(w.controller->IsRunning());
    EXPECT_TRUE(w.controller->CanMove());
    w.Tick(60);
    // The frame that handled the touch already counts as running, hence 61 frames: 6 × 61 / 60 =
    // 6.1.
    EXPECT_NEAR(w.player()->position().z, 6.0f * 61 / 60, 1e-3f);

    // Rightwards through the EventSystem: the player moves right, never past x = 2.
    for (int i = 1; i <= 200; ++i) {
        // Each move is worth 600 / 60 × 30 / 1080 ≈ 0.28 units. Seven of them reach 1.94 and an
        // eighth would pass 2, so the remaining moves are spent pushing against the boundary.
        events().InjectPointerMove(0, {540.0f + 30 * i, 960});
        w.Tick();
        ASSERT_LE(w.player()->position().x, 2.0f);
    }
    // The player must still come within one step of the boundary; without this check a player that
    // never moved would satisfy the loop above.
    EXPECT_GT(w.player()->position().x, 2.0f - Step(30) - 1e-4f);
    events().InjectPointerUp(0, {540.0f + 30 * 200, 960});
    w.Tick();
    EXPECT_FALSE(w.controller->CanMove());
}

TEST_F(PlayerTest, AStepThatWouldCrossABoundaryIsDroppedWholeAndADragBackMovesAgain) {
    w.input->PointerDown();
    w.Tick();
    // 600 / 60 × 540 / 1080 = 5, more than the 2 units to either boundary, so this one drag cannot
    // be carried out from the middle.
    float step = Step(540);  // 5 world units per event at these settings
    ASSERT_GT(step, 2.0f);
    Drag(540);
    EXPECT_FLOAT_EQ(w.player()->position().x, 0) << "dropped, not clamped to the boundary";
    // 150 pixels are about 1.39 units and fit. It also shows that a dropped step leaves steering
    // usable.
    Drag(150);
    float x = w.player()->position().x;
    EXPECT_NEAR(x, Step(150), 1e-5f);
    Drag(-150);
    EXPECT_NEAR(w.player()->position().x, 0, 1e-5f);
    Drag(-100);
    EXPECT_NEAR(w.player()->position().x, -Step(100), 1e-5f);
    EXPECT_FLOAT_EQ(w.player()->position().y, 0) << "the vertical component of a drag is ignored";
}

TEST_F(PlayerTest, PanBeganMovesLikeADragAndPanEndedNever) {
    w.input->PointerDown();
    w.input->DragStart({100, 40});
    EXPECT_NEAR(w.player()->position().x, Step(100), 1e-5f);
    // The end of a pan carries a delta of its own. Applying it would double the step to about
    // 1.85, still inside the boundary, so the boundary rule could not hide the mistake.
    w.input->DragEnd({100, 0});
    EXPECT_NEAR(w.player()->position().x, Step(100), 1e-5f);
}

TEST_F(PlayerTest, DragsNeedAPointerDownAndAnyUpStopsThemEvenWithASecondFingerDown) {
    Drag(100);
    EXPECT_FLOAT_EQ(w.player()->position().x, 0) << "no pointer down yet";
    events().InjectPointerDown(0, {300, 900});
    events().InjectPointerDown(1, {700, 900});
    w.Tick();
    // Lifting finger 0 withdraws the permission to move although finger 1 is still down: the
    // controller does not count fingers.
    events().InjectPointerUp(0, {300, 900});
    w.Tick();
    EXPECT_FALSE(w.controller->CanMove());
    events().InjectPointerMove(1, {800, 900});
    events().InjectPointerMove(1, {900, 900});
    w.Tick();
    EXPECT_FLOAT_EQ(w.player()->position().x, 0) << "the other finger's drags do nothing";
    // The new press is finger 0, while the move that follows belongs to finger 1. Permission is
    // therefore not tied to the finger that gave it.
    events().InjectPointerDown(0, {300, 900});
    events().InjectPointerMove(1, {1000, 900});
    w.Tick();
    EXPECT_GT(w.player()->position().x, 0) << "a finger going down again allows steering";
}

TEST_F(PlayerTest, LevelEndAndFailureStopTheRunAndReleaseTheInputs) {
    // Each ending gets a world of its own, because the first one has already stopped the run and
    // released the callbacks.
    for (bool levelEnd : {true, false}) {
        RunnerWorld r;
        r.input->PointerDown();
        r.Tick(5);
        ASSERT_TRUE(r.controller->IsRunning());
        if (levelEnd) {
            // The platform stands in the scene before the event goes out, as it marks where the
            // glide ends: the player takes over its x of 1 and z of 40.
            r.world.BeginBuild();
            engine::GameObject* platform = r.world.CreateGameObject("Platform");
            platform->SetTag("LevelEndPlatform");
            platform->transform()->SetPosition({1, 0, 40});
            r.world.EndBuild({platform});
            EventManager::Send(ReachedLevelEndEvent::Create(3, 30));
        } else {
            r.states->FailGame();
        }
        EXPECT_FALSE(r.controller->IsRunning());
        EXPECT_FALSE(r.controller->HasInputs());
        EXPECT_EQ(r.input->OnPanExecuting.listenerCount() + r.input->OnDown.listenerCount(), 0u);
        float x = r.player()->position().x;
        float z = r.player()->position().z;
        // Touching and dragging after the end must neither restart the run nor steer, which would
        // show in x and z below.
        r.input->PointerDown();
        r.input->DragExecuting({100, 0});
        // Half a second outlasts the 0.3 s glide.
        r.Tick(30);
        if (levelEnd) {
            // Glided onto the platform: 0.25 × 3 − 1 above the start, in 0.3 s.
            EXPECT_NEAR(r.player()->position().x, 1, 1e-4f);
            EXPECT_NEAR(r.player()->position().y, 0.25f * 3 - 1, 1e-4f);
            EXPECT_NEAR(r.player()->position().z, 40, 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(r.player()->position().x, x);
            EXPECT_FLOAT_EQ(r.player()->position().z, z);
        }
    }
}

TEST_F(PlayerTest, APlayerDestroyedMidRunReleasesTheInputCallbacks) {
    w.input->PointerDown();
    w.Tick();
    w.world.Destroy(w.group);
    w.Tick();
    EXPECT_EQ(w.input->OnPanBegan.listenerCount() + w.input->OnPanExecuting.listenerCount() +
                  w.input->OnPanEnded.listenerCount() + w.input->OnDown.listenerCount() + w.input->OnUp.listenerCount(),
              0u);
    // Nothing is asserted about these calls: the test passes if input after the destruction runs
    // through without reaching the destroyed controller.
    w.input->PointerDown();
    w.input->DragExecuting({100, 0});
    w.Tick();
}

// A pickup box is 1 deep and the player's 0.6, so they overlap from 0.8 apart. The pickups at z
// 0.3 and 0.6 are within reach at the start and the one at 0.9 soon after, which makes new lifts
// begin while earlier ones are still under way. The last must win: 4 pieces give 0.75.
TEST_F(PlayerTest, CollectingInQuickSuccessionEndsAtTheFinalCountsHeight) {
    w.input->PointerDown();
    auto m = RunnerWorld::MaterialOf({1, 0, 0, 1}, {0.2f, 0, 0, 1});
    // Three pickups on the track ahead, one per frame of the run.
    for (int i = 1; i <= 3; ++i) w.PlacePickup({0, 0.5f, 0.1f * i * 3}, m);
    w.Tick(30);
    EXPECT_EQ(w.hair->HairAmount(), 4);
    EXPECT_NEAR(w.player()->position().y, 0.25f * 3, 1e-4f);
    // Every hop has ended with the model back where it started.
    EXPECT_NEAR(w.model->localPosition().y, 0.5f, 1e-5f);
}

TEST_F(PlayerTest, ACutDropsRelativelyAfterItsDelayAndTheModelHopsBack) {
    // One piece plus 4 makes 5, so the player stands at 4 × 0.25 = 1.0 before the drop.
    w.Collect(4);
    w.Tick(10);
    ASSERT_NEAR(w.player()->position().y, 1.0f, 1e-4f);
    EventManager::Send(MovePlayerVerticalEvent::Create(2, 3, true));
    w.TickSeconds(0.15f);
    EXPECT_NEAR(w.player()->position().y, 1.0f, 1e-4f) << "0.2 s delay";
    // 0.65 s after the event the delay and the drop are both over: 2 pieces × 0.25 takes the
    // player from 1.0 to 0.5.
    w.TickSeconds(0.5f);
    EXPECT_NEAR(w.player()->position().y, 0.5f, 1e-4f);
    w.TickSeconds(0.5f);
    EXPECT_NEAR(w.model->localPosition().y, 0.5f, 1e-5f);
}

TEST_F(PlayerTest, EachShaveLowersOnePieceHeightOverOneShaveInterval) {
    w.Collect(2);
    w.Tick(10);
    ASSERT_NEAR(w.player()->position().y, 0.5f, 1e-4f);
    EventManager::Send(ShaveHairEvent::Create(4));
    // At rate 4 the lowering takes 0.25 s. After 0.1 s the player must be between the two heights,
    // which rules out a jump; after 0.3 s in all it has arrived.
    w.TickSeconds(0.1f);
    float mid = w.player()->position().y;
    EXPECT_LT(mid, 0.5f);
    EXPECT_GT(mid, 0.25f);
    w.TickSeconds(0.2f);
    EXPECT_NEAR(w.player()->position().y, 0.25f, 1e-4f);
    EXPECT_NEAR(w.model->localPosition().y, 0.5f, 1e-5f);
}

TEST_F(PlayerTest, TheModelSpinsWholeTurnsWhenTheLevelEndCameraIsReady) {
    EventManager::Send(LevelEndCameraReadyEvent::Create());
    w.TickSeconds(0.1f);
    EXPECT_NEAR(w.model->eulerAngles().y, 0, 1e-3f) << "still in the delay";
    w.TickSeconds(0.6f);
    EXPECT_GT(std::abs(w.model->eulerAngles().y), 1.0f) << "turning";
    // A whole turn ends facing the way it began, so the angle cannot tell a finished spin from one
    // that never started. The tween manager is asked instead.
    EXPECT_TRUE(engine::TweenManager::Current().IsTweening(w.model));
    w.TickSeconds(1.0f);
    EXPECT_FALSE(engine::TweenManager::Current().IsTweening(w.model));
}

TEST(PlayerAnimationTest, SuccessAndFailureSetTheirBooleans) {
    // The plain UI world is enough here, as the component needs only an Animator and the events,
    // no player or column.
    ui_tests::UiTestWorld w;
    auto controller = std::make_shared<engine::AnimatorController>();
    // Both booleans start as false, so a true value afterwards can only come from an event.
    controller->parameters = {{"LevelSuccess", engine::AnimatorParameterType::Bool, false},
                              {"LevelFail", engine::AnimatorParameterType::Bool, false}};
    w.world.BeginBuild();
    engine::GameObject* go = w.world.CreateGameObject("Model");
    auto* animator = go->AddComponent<engine::Animator>();
    animator->controller = controller;
    go->AddComponent<PlayerAnimationController>()->animator = animator;
    w.world.EndBuild({go});
    w.Tick();
    EventManager::Send(NoHairLeftEvent::Create());
    EXPECT_TRUE(animator->GetBool("LevelFail"));
    EXPECT_FALSE(animator->GetBool("LevelSuccess"));
    EventManager::Send(ReachedLevelEndEvent::Create(2, 20));
    EXPECT_TRUE(animator->GetBool("LevelSuccess"));
}

namespace {

// When the model's hop shows (seconds after its trigger), how long, and how high above its rest.
struct HopSeen {
    // A negative start marks that no displaced frame has been seen yet, which WatchHop relies on
    // to catch the first one.
    float start = -1, end = -1, height = 0;
};

// Ticks frame by frame and notes when the model is away from `rest`. `start` keeps the first such
// frame, while `end` and `height` are overwritten on each one and so hold the last. The height
// therefore suits a curve that stays level, not one with a peak.
HopSeen WatchHop(RunnerWorld& w, float rest, float seconds) {
    HopSeen seen;
    int frames = static_cast<int>(seconds * 60);
    for (int f = 1; f <= frames; ++f) {
        w.Tick();
        float y = w.model->localPosition().y;
        if (std::abs(y - rest) < 1e-6f) continue;
        if (seen.start < 0) seen.start = static_cast<float>(f) / 60;
        seen.end = static_cast<float>(f) / 60;
        seen.height = y - rest;
    }
    return seen;
}

}  // namespace

// Each hop with curves that hold the full height from the first moment, so the height, the delay
// and the length of every hop can be read off the model: 1x and 3x the hop factor after a lift and
// on a shave, 5x the drop offset on a cut, over twice the drop duration after half of it + 0.2 s.
TEST_F(PlayerTest, EachHopHasItsHeightDelayAndLength) {
    // The controller holds the same settings object, so changes made after the world is built
    // still reach it.
    w.settings->playerModelHopFactor = 0.1f;
    w.settings->hairDropOffset = 0.03f;
    w.settings->hairDropDuration = 0.3f;
    // The value is 1 at time 0 and at time 1, so the model stands at full height for the whole hop
    // and leaves rest on its first frame.
    w.controller->modelHopCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    w.controller->modelHopOnCutCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    w.Collect(4);
    // One second lets the lifts and hops from collecting finish; otherwise `rest` would be read in
    // mid-hop.
    w.Tick(60);
    const float rest = w.model->localPosition().y;
    // With a hop factor of 0.1, a drop offset of 0.03 and a drop duration of 0.3 s, the heights
    // are 0.1, 3 × 0.1 = 0.3 and 5 × 0.03 = 0.15. The cut waits 0.3 / 2 + 0.2 = 0.35 s and lasts 2
    // × 0.3 = 0.6 s.
    struct Case {
        const char* what;
        std::function<void()> trigger;
        float start, length, height;
    } cases[] = {
        {"after a lift", [] { EventManager::Send(MovePlayerVerticalEvent::Create(1, 5, false)); }, 0.05f,
         0.15f, 0.1f},
        {"on a shave", [] { EventManager::Send(ShaveHairEvent::Create(4)); }, 0, 0.15f, 0.3f},
        {"on a cut", [] { EventManager::Send(MovePlayerVerticalEvent::Create(1, 3, true)); }, 0.35f, 0.6f,
         0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.trigger();
        // The longest hop is over after 0.35 + 0.6 = 0.95 s, so 1.5 s also brings the model back
        // to rest for the next case.
        HopSeen seen = WatchHop(w, rest, 1.5f);
        EXPECT_NEAR(seen.height, c.height, 1e-4f);
        // Even without a delay the hop is first seen after one tick, at 1/60 s, hence the extra
        // frame. The tolerance is one and a half frames.
        EXPECT_NEAR(seen.start, c.start + 1.0f / 60, 1.5f / 60) << "delay";
        // The first and last displaced frames both belong to the hop: 9 frames lie 8 intervals
        // apart, and adding one gives 9 / 60 = 0.15 s.
        EXPECT_NEAR(seen.end - seen.start + 1.0f / 60, c.length, 1.5f / 60) << "length";
    }
}

// A shave lowers the player one piece height over 1 / rate seconds, whatever the rate.
TEST_F(PlayerTest, AShaveTakesOneOverTheShaveRate) {
    for (float rate : {2.0f, 5.0f}) {
        SCOPED_TRACE(rate);
        w.Collect(3);
        w.Tick(60);
        // Read anew on each pass, so the second rate does not depend on the height at which the
        // first one ended.
        float from = w.player()->position().y;
        float to = from - w.settings->singleStackHeight;
        EventManager::Send(ShaveHairEvent::Create(rate));
        // Stops two frames short of the end: about 0.47 s of 0.5 s at rate 2, and 0.17 s of 0.2 s
        // at rate 5. The check that follows fails if the duration were fixed and shorter than 1 /
        // rate.
        w.TickSeconds(1 / rate - 2.0f / 60);
        EXPECT_GT(w.player()->position().y, to + 1e-4f) << "not there before 1 / rate";
        w.TickSeconds(2.0f / 60);
        EXPECT_NEAR(w.player()->position().y, to, 1e-4f);
    }
}

// The drag is measured against the in-game window's own width (here not the 1080 fallback).
TEST(PlayerWindowWidth, DragsAreMeasuredAgainstTheInGameWindowsWidth) {
    // No player yet: the controller reads the window's width on its first frame, so the scaler has
    // to be changed and laid out by a tick before BuildPlayer runs.
    RunnerWorld w(-1);
    auto* window = w.world.FindObjectOfType<Pellora::Systems::Windows::MainUIWindows::GamePlayWindow>();
    ASSERT_NE(window, nullptr);
    // A canvas laid out for a 720-wide reference: the window is 720 units wide.
    window->GetComponent<engine::CanvasScaler>()->referenceResolution = {720, 1280};
    w.Tick();
    w.BuildPlayer(1, 0.5f);
    w.Tick();
    EXPECT_FLOAT_EQ(w.controller->WindowWidth(), window->RectTransform()->rect().width);
    EXPECT_FLOAT_EQ(w.controller->WindowWidth(), 720);
    w.input->PointerDown();
    w.Tick();
    float x = w.player()->position().x;
    w.input->DragExecuting({36, 0});
    // 36 pixels of 720 make 10 × 36 / 720 = 0.5 units; measured against 1080 they would give only
    // 0.33.
    EXPECT_NEAR(w.player()->position().x - x, w.settings->slideSpeed * (1.0f / 60) * 36 / 720, 1e-5f);
}
