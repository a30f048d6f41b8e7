/*
 * Puts razors and ground shavers on a motionless player and checks what the collision manager, the
 * hair column and the game state make of them. An obstacle counts through its trigger box
 * overlapping the player's box, so each case places one, ticks frames, perhaps moves it off, and
 * then reads the column. GameplayEventLog supplies the order and payload of the events sent on the
 * way. The last case leaves collisions aside and compares a shaver's rollers with rotations
 * computed in the test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "RunnerTestWorld.h"

using namespace gameplay_tests;

namespace {

// The player stands still at the origin; obstacles are placed on it or moved off it.
using ObstacleTest = ::testing::Test;

// The obstacle is moved, not destroyed, so the overlap ends while its fields can still be read
// afterwards.
void MoveAway(engine::Component* c) { c->transform()->SetPosition({50, 0, 50}); }

}  // namespace

// Both razors overlap before the single tick, so they compete within one frame. The larger count
// wins instead of the sum: 8 - 4 = 4 pieces stay, where adding them up would leave 2.
TEST_F(ObstacleTest, TwoRazorsTouchedInOneFrameGiveOneCutOfTheLargerCountAndACoolDown) {
    RunnerWorld w(8);
    GameplayEventLog events;
    w.PlaceRazor(2, {0, 0.5f, 0});
    w.PlaceRazor(4, {0.2f, 0.5f, 0});
    w.Tick();
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"CutHair 4", "MovePlayerVertical 4 4 true"}));
    EXPECT_EQ(w.hair->HairAmount(), 4);
    EXPECT_EQ(w.LogCount("Handled collision"), 1u);
    EXPECT_TRUE(w.collisions->CollisionDisabled());
    // Matches the default collisionCooldown of 0.5 s. The razors have not moved, so what is
    // checked after it is a lasting overlap, not a new touch.
    w.TickSeconds(0.5f);
    EXPECT_FALSE(w.collisions->CollisionDisabled()) << "the cool-down is over";
    EXPECT_EQ(w.hair->HairAmount(), 4) << "razors still overlapping do not hit again";
}

// The second razor arrives 0.1 s into a 0.5 s cool-down and stays for 1 s, well past its end. The
// count holds at 8 - 1 = 7 because an overlap that began during the cool-down is not taken up
// later.
TEST_F(ObstacleTest, ARazorDuringTheCoolDownRemovesNothingEvenAfterItEnds) {
    RunnerWorld w(8, 0.5f);
    GameplayEventLog events;
    Razor* first = w.PlaceRazor(1, {0, 0.5f, 0});
    w.Tick();
    ASSERT_EQ(w.hair->HairAmount(), 7);
    MoveAway(first);
    w.TickSeconds(0.1f);
    w.PlaceRazor(3, {0, 0.5f, 0});
    w.TickSeconds(1.0f);
    EXPECT_EQ(w.hair->HairAmount(), 7);
    EXPECT_EQ(events.Count("CutHair"), 1u);
}

TEST_F(ObstacleTest, AShaverAtRateFourForOnePointOneSecondsRemovesFourPieces) {
    RunnerWorld w(8);
    GameplayEventLog events;
    GroundShaver* shaver = w.Place<GroundShaver>("Shaver", {0, 0, 0}, {2, 4, 2});
    w.Tick(66);  // the first frame is the physics entry: 66 frames inside
    MoveAway(shaver);
    w.Tick(30);
    // The 4 in the text is the event's shave rate, not a number of pieces. At 4 per second a shave
    // is due every 15 frames, so 66 frames hold four of them, and at one piece each 8 - 4 = 4
    // remain.
    EXPECT_EQ(events.Count("ShaveHair 4"), 4u);
    EXPECT_EQ(w.hair->HairAmount(), 4);
    EXPECT_FALSE(shaver->IsShaving);
    EXPECT_EQ(w.collisions->HitHorizontalObject(), nullptr);
}

TEST_F(ObstacleTest, LeavingAShaverResetsTheTimerAndOnlyTheCurrentOneCounts) {
    RunnerWorld w(20);
    GameplayEventLog events;
    auto* first = w.Place<GroundShaver>("First", {0, 0, 0}, {2, 4, 2});
    w.Tick(10);
    MoveAway(first);
    w.Tick();
    auto* second = w.Place<GroundShaver>("Second", {0, 0, 0}, {2, 4, 2});
    w.Tick(15);  // a full interval again: 10 frames in the first do not carry over
    EXPECT_EQ(events.Count("ShaveHair"), 0u);
    // Frame 16 brings the shave, as one entry frame comes before the 15 of the interval. Had the
    // 10 frames in the first shaver counted, it would have come within the 15 ticks above.
    w.Tick(1);
    EXPECT_EQ(events.Count("ShaveHair"), 1u);

    // A third one entered while inside the second becomes current; leaving the second changes nothing.
    auto* third = w.Place<GroundShaver>("Third", {0, 0, 0}, {2, 4, 2});
    w.Tick();
    ASSERT_EQ(w.collisions->HitHorizontalObject(), third);
    MoveAway(second);
    w.Tick(16);
    EXPECT_EQ(events.Count("ShaveHair"), 2u) << "the timer ran on";
    MoveAway(third);
    // Forty frames would hold at least two more intervals of 15, so an unchanged count shows that
    // leaving the current shaver ends the shaving.
    w.Tick(40);
    EXPECT_EQ(events.Count("ShaveHair"), 2u);
}

TEST_F(ObstacleTest, AnEmptiedColumnFailsTheLevelAndStopsShaving) {
    RunnerWorld w(2);
    GameplayEventLog events;
    w.Place<GroundShaver>("Shaver", {0, 0, 0}, {2, 4, 2});
    // Two seconds leave room for about seven shaves, but the column has two pieces. The exact list
    // therefore also proves that no third ShaveHair follows the failure.
    w.TickSeconds(2.0f);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"ShaveHair 4", "ShaveHair 4", "NoHairLeft", "GameFailed"}));
    EXPECT_TRUE(w.states->IsGameFailed());
    EXPECT_FALSE(w.controller->HasInputs());
}

TEST_F(ObstacleTest, AShaverEnteredDuringTheCoolDownIsIgnoredForItsWholePassage) {
    RunnerWorld w(10, 0.5f);
    GameplayEventLog events;
    w.PlaceRazor(1, {0, 0.5f, 0});
    w.Tick();
    w.Place<GroundShaver>("Shaver", {0, 0, 0}, {2, 4, 2});
    // The shaver overlaps from just after the razor's hit until about 1 s past the cool-down, time
    // enough for several shaves if its entry were taken up late.
    w.TickSeconds(1.5f);
    EXPECT_EQ(events.Count("ShaveHair"), 0u);
}

TEST_F(ObstacleTest, AHitReportWithoutARazorIsLoggedAndIgnored) {
    RunnerWorld w(3);
    GameplayEventLog events;
    // Placed far from the player, so the two events sent by hand are the only hits reported.
    auto* shaver = w.Place<GroundShaver>("Shaver", {50, 0, 50});
    EventManager::Send(HitVerticalObstacleEvent::Create(shaver));
    EventManager::Send(HitVerticalObstacleEvent::Create(nullptr));
    w.Tick(3);
    EXPECT_EQ(w.LogCount("Couldn't cast base obstacle to Razor"), 2u);
    EXPECT_EQ(events.Count("CutHair"), 0u);
    EXPECT_EQ(shaver->ObstacleType(), ObstacleType::HORIZONTAL);
    EXPECT_EQ(w.PlaceRazor(1, {60, 0, 60})->ObstacleType(), ObstacleType::VERTICAL);
}

TEST_F(ObstacleTest, TheRollersTurnAgainstEachOtherAboutTheirForwardAxes) {
    RunnerWorld w(1);
    auto* shaver = w.Place<GroundShaver>("Shaver", {50, 0, 50});
    w.world.BeginBuild();
    engine::GameObject* a = w.world.CreateGameObject("Roller1");
    engine::GameObject* b = w.world.CreateGameObject("Roller2");
    w.world.EndBuild({a, b});
    shaver->cylinder1 = a->transform();
    shaver->cylinder2 = b->transform();
    shaver->cylinderRotateSpeed = 90;
    // 90 degrees per second for 30 frames of 1/60 s is 45 degrees. The first roller turns by -45,
    // which reads back as 315.
    w.Tick(30);
    EXPECT_NEAR(a->transform()->localEulerAngles().z, 315, 0.01f);
    EXPECT_NEAR(b->transform()->localEulerAngles().z, 45, 0.01f);

    // Frames of changing length turn them as Transform::Rotate does, to the bit.
    engine::Transform* twins[2] = {w.world.CreateGameObject("Twin1")->transform(),
                                   w.world.CreateGameObject("Twin2")->transform()};
    // The twins take over the rollers' present rotations, so both pairs start the loop from
    // identical bits and a difference can only come from the turning.
    twins[0]->SetLocalRotation(a->transform()->localRotation());
    twins[1]->SetLocalRotation(b->transform()->localRotation());
    for (float dt : {1.0f / 60, 1.0f / 30, 1.0f / 30, 0.05f, 1.0f / 60}) {
        w.world.Tick(dt);
        float angle = shaver->cylinderRotateSpeed * w.world.time().deltaTime;
        twins[0]->Rotate({0, 0, -angle});
        twins[1]->Rotate({0, 0, angle});
        engine::Quaternion got[2] = {a->transform()->localRotation(), b->transform()->localRotation()};
        engine::Quaternion want[2] = {twins[0]->localRotation(), twins[1]->localRotation()};
        // Comparing bytes is stricter than comparing floats: even 0 and -0 would count as
        // different.
        EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << dt;
    }
}
