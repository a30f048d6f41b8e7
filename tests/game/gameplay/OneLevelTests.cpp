/*
 * Plays a whole short level in one test and checks the column, the player's height and the score
 * at stations along the track. LayOut must come first, as it places the obstacles and registers
 * the handler that fills `ends`. After that the run moves forward by itself once touched, and the
 * test steers sideways or ticks until a given z is passed. The pieces go 2 + 4 = 6, then 4 after
 * the razor, then one fewer for each shave.
 */
#include <gtest/gtest.h>

#include "RunnerTestWorld.h"
#include "game/gameplay/levelend/LevelEndCollider.h"

using namespace gameplay_tests;

namespace {

// A run driven by injected drags: the first touch, a swerve to the right onto a row of hair, back
// to the middle into a razor, over a shaver, and into the finish trigger.
struct OneLevelTest : ::testing::Test {
    // Declared before `events`, because building a world resets the event bus and would drop the
    // log's handlers.
    RunnerWorld w{2};
    GameplayEventLog events;
    std::vector<std::string> ends;

    void OnReachedLevelEnd(const ReachedLevelEndEvent& e) {
        ends.push_back(fmt::format("{} {}", e.HairStackCount, e.LevelScore));
    }
    void LayOut() {
        auto red = RunnerWorld::MaterialOf({1, 0, 0, 1}, {0.4f, 0, 0, 1});
        // The row lies at z 6, 7.2, 8.4 and 9.6, so it is behind the player when the test reads
        // the count at z 12.
        for (int i = 0; i < 4; ++i) w.PlacePickup({1.2f, 0.5f, 6.0f + 1.2f * i}, red);
        w.PlaceRazor(2, {0, 0.5f, 18});
        w.Place<GroundShaver>("Shaver", {0, 0, 24}, {3, 4, 1.5f});
        w.world.BeginBuild();
        engine::GameObject* platform = w.world.CreateGameObject("LevelEndPlatform");
        platform->SetTag("LevelEndPlatform");
        platform->transform()->SetPosition({0, 0, 36});
        w.world.EndBuild({platform});
        w.Place<LevelEndCollider>("LevelEnd", {0, 0, 32}, {6, 6, 1})->gameSettings = w.settings;
        EventManager::RegisterHandler(Handler(this, &OneLevelTest::OnReachedLevelEnd));
    }
    /// Drags the finger sideways until the player's X is past `x`, one move per frame.
    void SteerTo(float x, float pixelsPerFrame) {
        // The sign of pixelsPerFrame picks which side of x counts as past. The limit of 240 frames
        // ends the loop if the player never gets there.
        for (int i = 0; i < 240 && (pixelsPerFrame > 0 ? w.player()->position().x < x : w.player()->position().x > x); ++i) {
            finger += pixelsPerFrame;
            w.events().InjectPointerMove(0, {finger, 960});
            w.Tick();
        }
    }
    float finger = 540;
};

}  // namespace

TEST_F(OneLevelTest, CollectCutShaveAndReachTheEnd) {
    LayOut();
    w.events().InjectPointerDown(0, {finger, 960});
    w.Tick();
    ASSERT_EQ(events.Count("FirstInput"), 1u);
    SteerTo(1.2f, 20);
    while (w.player()->position().z < 12) w.Tick();
    EXPECT_EQ(w.hair->HairAmount(), 6);
    // The height is (pieces - 1) × 0.25, so 6 pieces give 1.25, although the player began at y 0
    // with 2 pieces.
    EXPECT_NEAR(w.player()->position().y, 0.25f * 5, 1e-3f) << "lifted to the final count's height";
    EXPECT_EQ(w.hairMaterial->color, engine::Color(1, 0, 0, 1));
    SteerTo(0.05f, -20);
    while (w.player()->position().z < 20) w.Tick();
    EXPECT_EQ(events.Count("CutHair 2"), 1u);
    EXPECT_EQ(w.hair->HairAmount(), 4);
    while (w.player()->position().z < 30) w.Tick();
    // How many shaves fit depends on the frames spent over the shaver, so the number is taken from
    // the log and the later expectations are derived from it.
    size_t shaves = events.Count("ShaveHair");
    EXPECT_GE(shaves, 1u);
    int left = 4 - static_cast<int>(shaves);
    EXPECT_EQ(w.hair->HairAmount(), left);
    w.TickSeconds(1.0f);
    ASSERT_EQ(ends.size(), 1u);
    // Each remaining piece scores scorePerHairStack, set to 10: with one shave 3 pieces are left
    // and the line reads "3 30".
    EXPECT_EQ(ends[0], fmt::format("{} {}", left, left * 10));
    EXPECT_FALSE(w.controller->IsRunning());
    EXPECT_FALSE(w.controller->HasInputs());
    EXPECT_NEAR(w.player()->position().z, 36, 1e-3f) << "glided onto the platform";
    EXPECT_NEAR(w.player()->position().y, 0.25f * left - 1, 1e-3f);
    EXPECT_FALSE(w.states->IsGameFailed());
}
