/*
 * Checks the path from the main scene's start to a played level, then on to the next level or a
 * retry, by running the whole game frame by frame. Each test waits on a recorded event or a
 * visible condition, then compares event order, game state, windows and the cover's alpha at that
 * frame. Input opens only after a level is announced and its tutorial has appeared, so a test that
 * wants to play has to wait for both the input and the cover before it taps. Counts of events
 * cover the time since the last Clear, which is why the Next and Retry tests clear the record
 * before they press a button.
 */
#include <gtest/gtest.h>

#include "GameRun.h"
#include "engine/core/GameObject.h"
#include "engine/spline/SplineMesh.h"
#include "game/ui/mainwindows/GameFailedWindow.h"
#include "game/ui/mainwindows/GamePlayWindow.h"
#include "game/ui/mainwindows/GameWonWindow.h"
#include "game/ui/mainwindows/MainMenuWindow.h"
#include "game/ui/tutorials/SwipeHandTutorial.h"

using namespace e2e_tests;
using namespace Pellora::Systems::Windows::MainUIWindows;
using Pellora::Systems::Tutorial::SwipeHandTutorial;

namespace {

// Each test gets its own GameRun, so levels, saves in play and recorded events start over with the
// fixture. The helpers build on each other: ToPlaying needs the state ToFirstTouch waits for. An
// ASSERT inside a helper returns from that helper only, so the calling test still runs on after a
// failure there.
struct StartUp : ::testing::Test {
    GameRun run;
    /// Runs to the moment touch input is open for the first level and the cover, which swallows
    /// touches while it fades, is gone.
    void ToFirstTouch() {
        ASSERT_TRUE(run.TickUntil([&] { return run.input() && run.input()->IsEnabled() && run.coverGone(); }));
    }
    void ToPlaying() {
        ToFirstTouch();
        run.Tap();
        ASSERT_TRUE(run.states()->IsGamePlaying());
    }
};

}  // namespace

TEST_F(StartUp, TheMainSceneStartsInTheInitialStateWithTheMainMenu) {
    EXPECT_EQ(run.events.names.front(), "GameInitialEvent");
    EXPECT_TRUE(run.states()->IsGameInitialState());
    // The menu window is looked up one frame after the initial event, not in the same frame.
    run.Tick();
    EXPECT_NE(run.windows()->Get<MainMenuWindow>(), nullptr);
    EXPECT_EQ(run.Problems(), "");
}

TEST_F(StartUp, TheFirstLevelLoadsWithoutAFadeInThenTheCoverFadesOutOverAThirdOfASecond) {
    // The cover is made by the first load, opaque, and stays so until the level is announced.
    bool coverWasTransparent = false;
    // The alpha is sampled inside the wait condition, so a dip on the way is remembered even if
    // the cover is opaque again by the time the level is announced.
    ASSERT_TRUE(run.TickUntil([&] {
        if (run.cover() && run.coverAlpha() < 1.0f) coverWasTransparent = true;
        return run.events.Count("LevelLoadedEvent") > 0;
    }));
    ASSERT_NE(run.cover(), nullptr);
    EXPECT_FALSE(coverWasTransparent);
    EXPECT_FLOAT_EQ(run.coverAlpha(), 1.0f);

    // The first load sends an unload event too. Only this index needs a check against 0: the two
    // strict comparisons that follow carry the bound on to the later events, so a negative index
    // for either would fail.
    int unloaded = run.events.IndexOf("LevelUnloadedEvent");
    int sceneLoaded = run.events.IndexOf("GameSceneLoadedEvent:Game");
    int loaded = run.events.IndexOf("LevelLoadedEvent");
    ASSERT_GE(unloaded, 0);
    EXPECT_LT(unloaded, sceneLoaded);
    EXPECT_LT(sceneLoaded, loaded);
    EXPECT_EQ(run.currentLevelId(), "level-1");  // progression starts at list index 1, after the bonus level

    // The level's content exists, with its track built, in the frame the level is announced.
    EXPECT_NE(run.w.world.FindWithTag("Player"), nullptr);
    auto* track = run.w.world.FindObjectOfType<engine::SplineMesh>();
    ASSERT_NE(track, nullptr);
    EXPECT_FALSE(track->mesh()->vertices().empty());
    EXPECT_EQ(track->gameObject()->scene()->name(), "Game");

    // The fade-out: 0.3 s, linear.
    uint32_t start = run.frame();
    // Nine frames of 1/60 s are 0.15 s, half of the fade, so a linear alpha is near 1 - 0.15 / 0.3
    // = 0.5. The bounds leave room for a few frames of offset at the start.
    run.Tick(9);
    EXPECT_GT(run.coverAlpha(), 0.35f);
    EXPECT_LT(run.coverAlpha(), 0.75f);
    ASSERT_TRUE(run.TickUntil([&] { return run.coverGone(); }, 60));
    // 0.3 s is 18 frames; the tolerance accepts 15 to 21.
    EXPECT_NEAR(static_cast<float>(run.frame() - start) / 60.0f, 0.3f, 0.06f);
    EXPECT_FLOAT_EQ(run.coverAlpha(), 0.0f);
    EXPECT_FALSE(run.cover()->IsVisible());
    // The finished cover is hidden through its visibility while its object stays active.
    EXPECT_TRUE(run.cover()->gameObject()->activeSelf());
    EXPECT_EQ(run.Problems(), "");
}

TEST_F(StartUp, TheLoadedLevelMakesTheGameReadyAndTheTutorialOpensInputAFrameLater) {
    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("GameReadyEvent") > 0; }));
    uint32_t ready = run.events.FrameOf("GameReadyEvent");
    EXPECT_EQ(ready, run.events.FrameOf("LevelLoadedEvent"));
    EXPECT_FALSE(run.input()->IsEnabled());
    EXPECT_EQ(run.windows()->Get<SwipeHandTutorial>(), nullptr);

    // Touches before the tutorial has appeared are refused.
    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("TutorialAppearingCompletedEvent") > 0; }, 30));
    uint32_t appeared = run.events.FrameOf("TutorialAppearingCompletedEvent");
    // Strictly more than one frame: appearing in the frame right after ready would fail.
    EXPECT_GT(appeared, ready + 1);  // shown a frame after ready, then its own appearing sequence
    EXPECT_TRUE(run.input()->IsEnabled());
    auto* tutorial = run.windows()->Get<SwipeHandTutorial>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->IsVisible());
    EXPECT_EQ(run.events.Count("FirstInputEvent"), 0u);
    EXPECT_EQ(run.Problems(), "");
}

TEST_F(StartUp, TouchesBeforeTheTutorialAppearedSendNoFirstInput) {
    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("GameReadyEvent") > 0; }));
    // The tap falls in the frame the game becomes ready, when input is still closed. It must leave
    // no trace, neither an event nor a change of state.
    run.Tap();
    EXPECT_EQ(run.events.Count("FirstInputEvent"), 0u);
    EXPECT_FALSE(run.states()->IsGamePlaying());
}

TEST_F(StartUp, TheFirstTouchOfALevelStartsTheGameOnce) {
    ToFirstTouch();
    run.Tap();
    EXPECT_EQ(run.events.Count("FirstInputEvent"), 1u);
    EXPECT_TRUE(run.states()->IsGamePlaying());
    EXPECT_EQ(run.states()->GamesStarted(), 1);
    run.Tick(3);
    auto* hud = run.windows()->Get<GamePlayWindow>();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->IsVisible());
    // Further taps during play must not count as a first touch, or the game would be started again
    // and the counter below would pass 1.
    run.Tap();
    run.Tap();
    EXPECT_EQ(run.events.Count("FirstInputEvent"), 1u);
    EXPECT_EQ(run.events.Count("GamePlayingEvent"), 1u);
    EXPECT_EQ(run.states()->GamesStarted(), 1);
    EXPECT_EQ(run.Problems(), "");
}

TEST_F(StartUp, NextLoadsTheNextLevelBehindTheCover) {
    ToPlaying();
    // The reference is taken while the first level is loaded, so that it can show later that this
    // very player was destroyed with its scene and not carried over.
    engine::Ref<engine::GameObject> oldPlayer(run.w.world.FindWithTag("Player"));
    run.states()->WinGame();
    // The level number moves on at the win itself, before the button is pressed; the button only
    // loads what is already current.
    EXPECT_EQ(run.levels()->CurrentLevelNumber(), 2);
    EXPECT_EQ(run.levels()->HighestLevelNumber(), 2);
    ASSERT_TRUE(run.TickUntil([&] {
        auto* won = run.windows()->Get<GameWonWindow>();
        return won && won->IsVisible();
    }, 30));
    // Without this the first level's LevelLoadedEvent would end the later wait at once, and the
    // order checks would look at the wrong load.
    run.events.Clear();
    run.windows()->Get<GameWonWindow>()->_NextButton();

    // The cover fades in over 0.3 s while the old level is still there.
    uint32_t pressed = run.frame();
    // During a fade-in the cover reports itself visible only once it is fully opaque, so this wait
    // measures the whole fade: 18 frames expected, 14 to 22 accepted.
    ASSERT_TRUE(run.TickUntil([&] { return run.cover()->IsVisible(); }, 60));
    EXPECT_NEAR(static_cast<float>(run.frame() - pressed) / 60.0f, 0.3f, 0.07f);
    EXPECT_FLOAT_EQ(run.coverAlpha(), 1.0f);
    EXPECT_EQ(run.events.Count("LevelUnloadedEvent"), 0u);

    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("LevelLoadedEvent") > 0; }, 60));
    EXPECT_FALSE(oldPlayer);
    EXPECT_TRUE(run.cover()->IsVisible());  // still covered when the level is announced
    int unloaded = run.events.IndexOf("LevelUnloadedEvent");
    EXPECT_LT(unloaded, run.events.IndexOf("GameSceneUnloadedEvent:Game"));
    EXPECT_LT(run.events.IndexOf("GameSceneUnloadedEvent:Game"), run.events.IndexOf("GameSceneLoadedEvent:Game"));
    EXPECT_LT(run.events.IndexOf("GameSceneLoadedEvent:Game"), run.events.IndexOf("LevelLoadedEvent"));
    EXPECT_EQ(run.currentLevelId(), "level-2");
    EXPECT_NE(run.w.world.FindWithTag("Player"), nullptr);
    // A loaded level puts the game back to ready, out of the won state, and it stays there until
    // the next first touch.
    EXPECT_TRUE(run.states()->CurrentGameState()->Type().IsA(
        Pellora::Systems::GameStates::GameReadyState::StaticType()));

    // Input closed with the unload and opens again with the next tutorial.
    EXPECT_FALSE(run.input()->IsEnabled());
    ASSERT_TRUE(run.TickUntil([&] { return run.input()->IsEnabled() && run.coverGone(); }, 60));
    run.Tap();
    EXPECT_TRUE(run.states()->IsGamePlaying());
    EXPECT_EQ(run.Problems(), "");
}

TEST_F(StartUp, RetryReloadsTheSameLevelBehindTheCover) {
    ToPlaying();
    std::string level = run.currentLevelId();
    run.states()->FailGame();
    ASSERT_TRUE(run.TickUntil([&] {
        auto* failed = run.windows()->Get<GameFailedWindow>();
        return failed && failed->IsVisible();
    }, 30));
    // The first load already recorded a GameReadyEvent and a scene load; cleared here, the wait
    // and the count of one below speak of the reload alone.
    run.events.Clear();
    run.windows()->Get<GameFailedWindow>()->_RetryButton();
    ASSERT_TRUE(run.TickUntil([&] { return run.cover()->IsVisible(); }, 60));
    EXPECT_EQ(run.events.Count("LevelUnloadedEvent"), 0u);
    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("GameReadyEvent") > 0; }, 60));
    EXPECT_EQ(run.currentLevelId(), level);
    // A failed level leaves the highest level where it was, unlike a win, which raises it to 2.
    EXPECT_EQ(run.levels()->HighestLevelNumber(), 1);
    EXPECT_EQ(run.states()->GamesFailed(), 1);
    EXPECT_EQ(run.events.Count("GameSceneLoadedEvent:Game"), 1u);
    ASSERT_TRUE(run.TickUntil([&] { return run.input()->IsEnabled() && run.coverGone(); }, 60));
    run.Tap();
    EXPECT_TRUE(run.states()->IsGamePlaying());
    // The counters of the game states live on across the reload and are not touched by clearing
    // the events: one start before the failure, one after the retry.
    EXPECT_EQ(run.states()->GamesStarted(), 2);
    EXPECT_EQ(run.Problems(), "");
}
