/*
 * Drives the game's own windows from the shipped content by sending events and taps, then reads
 * visibility, labels and the number of loads asked for. Only the state test runs the state
 * machine. The others that use UiGameWorld pass false, so no state shows or hides a window behind
 * the test, and they bring up the window they need through ShowWindow. Time moves through Tick and
 * TickSeconds at 60 frames a second, so 6 frames are 0.1 s. Buttons reach the counting level
 * service, which loads nothing; a test that needs a finished load sends the event itself with
 * LevelLoaded.
 */
#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/ui/mainwindows/GameFailedWindow.h"
#include "game/ui/mainwindows/GamePlayWindow.h"
#include "game/ui/mainwindows/GameWonWindow.h"
#include "game/ui/mainwindows/LevelPanel.h"
#include "game/ui/mainwindows/MainMenuWindow.h"
#include "game/ui/mainwindows/NonMainSceneCanvas.h"
#include "game/ui/mainwindows/PlayButton.h"
#include "game/ui/mainwindows/RestartButton.h"
#include "game/ui/mainwindows/ToastMessageWindow.h"
#include "game/ui/tutorials/SwipeHandTutorial.h"
#include "game/ui/windows/LoadingWindow.h"

ENGINE_REGISTER(ui_tests::CountingLevelSystem)

using namespace ui_tests;
using namespace Pellora::Systems::Windows;
using namespace Pellora::Systems::Windows::MainUIWindows;
using Pellora::Systems::Tutorial::SwipeHandTutorial;

namespace {

// The path runs down from the component's own object, with a slash between levels as in
// "Contents/NextButton". Gives null when nothing lies at that path.
engine::GameObject* Child(engine::Component* c, const char* path) {
    engine::Transform* t = c->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Makes the window, or takes the live one, and brings it fully up. An appearance needs at least
// two frames and a new window registers at its first, so three frames leave it both visible and
// known to the window system.
template <class W>
W* ShowWindow(UiGameWorld& w) {
    W* window = w.windows()->ForceGet<W>();
    window->Appear();
    w.Tick(3);
    return window;
}

}  // namespace

// Without the state machine no state makes a window here, so what is checked comes from the
// templates and the ForceGet calls alone.
TEST(UiContent, TheInterfaceTemplatesLoadAndEveryWindowIsMadeOnTheUICamera) {
    UiGameWorld w(false);
    EXPECT_EQ(w.windows()->PopupTemplates().size(), 7u);
    EXPECT_EQ(w.tutorials()->HandTutorialTemplates().size(), 3u);
    EXPECT_EQ(w.staticCanvas->Canvas()->planeDistance, 100);
    EXPECT_EQ(w.staticCanvas->Canvas()->worldCamera.get(), w.uiCamera);
    engine::RectTransform* safe = w.staticCanvas->SafeAreaRectTransform();
    ASSERT_NE(safe, nullptr);
    EXPECT_NE(safe->GetComponent<engine::SafeArea>(), nullptr);

    // The ASSERT inside a lambda returns from the lambda only, so one window that can't be made is
    // reported and the next ones are still checked.
    auto expectMade = [&](IWindow* window) {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Canvas()->worldCamera.get(), w.uiCamera);
        EXPECT_EQ(window->Canvas()->planeDistance, 100);
    };
    expectMade(w.windows()->ForceGet<LoadingWindow>());
    expectMade(w.windows()->ForceGet<MainMenuWindow>());
    expectMade(w.windows()->ForceGet<GamePlayWindow>());
    expectMade(w.windows()->ForceGet<GameWonWindow>());
    expectMade(w.windows()->ForceGet<GameFailedWindow>());
    expectMade(w.windows()->ForceGet<ToastMessageWindow>());
    // One frame lets the new windows do their first-frame work, so that anything it logs is
    // counted below.
    w.Tick();
    EXPECT_EQ(w.log.Count(engine::LogType::Error), 0u);
    EXPECT_EQ(w.log.Count(engine::LogType::Warning), 0u);
}

// Follows one run through the states: initial, ready, playing, failed, ready again and won. Each
// step checks that the old window's object is inactive, not just invisible.
TEST(StateWindows, EachStateShowsItsWindowAndHidesItWhenLeft) {
    UiGameWorld w;
    w.Tick(3);
    auto* windows = w.windows();
    // Get never makes a window, so finding one shows that the state made it. ForceGet would make a
    // missing one and hide the failure.
    MainMenuWindow* menu = windows->Get<MainMenuWindow>();
    ASSERT_NE(menu, nullptr);  // the initial state started with the state machine
    EXPECT_TRUE(menu->IsVisible());

    w.LevelLoaded();  // -> ready: the menu goes, the swipe hand comes a frame later
    EXPECT_TRUE(menu->IsDisappearing());
    w.Tick(3);
    EXPECT_FALSE(menu->gameObject()->activeSelf());
    auto* hand = windows->Get<SwipeHandTutorial>();
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->IsVisible());
    // The hand sits inside the static canvas's safe area, unlike the popups, which are made as
    // roots of the scene.
    EXPECT_EQ(hand->transform()->parent(), w.staticCanvas->SafeAreaRectTransform());
    EXPECT_TRUE(w.input()->IsEnabled());  // the tutorial's appearance opened touch input

    // The centre of the 1080 x 1920 test screen.
    w.Tap({540, 960});  // the first touch starts the game
    w.Tick(3);
    EXPECT_TRUE(w.states->IsGamePlaying());
    GamePlayWindow* play = windows->Get<GamePlayWindow>();
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->IsVisible());

    w.states->FailGame();
    w.Tick(3);
    EXPECT_FALSE(play->gameObject()->activeSelf());
    GameFailedWindow* failed = windows->Get<GameFailedWindow>();
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->IsVisible());

    // A loaded level leads out of the failed state too; this is the path back after a retry.
    w.LevelLoaded();
    w.Tick(3);
    EXPECT_FALSE(failed->gameObject()->activeSelf());
    w.states->MoveToState<Pellora::Systems::GameStates::GameWonState>(true);
    w.Tick(3);
    EXPECT_TRUE(windows->IsVisible<GameWonWindow>());
}

// One load per appearance: the first tap counts, and further taps are ignored until the window has
// gone and appeared again.
TEST(LevelButtons, AWinOrFailWindowLoadsOncePerAppearanceHoweverOftenItsButtonIsTapped) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so each converts to a plain function pointer and both
        // window types fit in one table.
        IWindow* (*show)(UiGameWorld&);
        const char* button;
    };
    const Case cases[] = {
        {"next", [](UiGameWorld& w) -> IWindow* { return ShowWindow<GameWonWindow>(w); },
         "Contents/NextButton"},
        {"retry", [](UiGameWorld& w) -> IWindow* { return ShowWindow<GameFailedWindow>(w); },
         "Contents/RetryButton"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        UiGameWorld w(false);
        IWindow* window = k.show(w);
        ASSERT_TRUE(window->IsVisible());
        w.TickSeconds(1.0f);  // the contents come after a beat
        engine::GameObject* button = Child(window->WindowComponent(), k.button);
        engine::Vector2 at = w.CentreOf(button);
        // Proves that the point hits the button itself and nothing lying over it. Otherwise the
        // taps below could miss and the counts would say nothing about the guard.
        ASSERT_EQ(w.events().RaycastAt(at)->gameObject(), button);

        w.Tap(at);
        w.Tap(at);  // the same frame
        w.Tick();
        w.Tap(at);  // while the next level loads
        w.Tick();
        // Three taps over two frames have asked for one load.
        EXPECT_EQ(w.levels->loads, 1);

        // The next appearance lowers the blocker again.
        window->Disappear(std::nullopt, std::nullopt, true);
        // Lets the disappearance finish and deactivate the window; an Appear sent too early would
        // overlap with it.
        w.Tick(3);
        window->Appear();
        w.Tick(3);
        // The contents come late in this appearance as well, so the button is waited for again.
        w.TickSeconds(1.0f);
        w.Tap(at);
        w.Tick();
        EXPECT_EQ(w.levels->loads, 2);
    }
}

TEST(LevelButtons, PlayAndRestartActOnTheFirstTapUntilEnabledAgain) {
    UiGameWorld w(false);
    MainMenuWindow* menu = ShowWindow<MainMenuWindow>(w);
    engine::GameObject* play = Child(menu, "PlayButton");
    engine::Vector2 at = w.CentreOf(play);
    w.Tap(at);
    w.Tick();
    w.Tap(at);
    w.Tick();
    EXPECT_EQ(w.levels->loads, 1);
    // Switching the object off and on arms the button again: the first two taps gave one load, the
    // third makes it two.
    play->SetActive(false);
    play->SetActive(true);
    w.Tap(at);
    w.Tick();
    EXPECT_EQ(w.levels->loads, 2);

    GamePlayWindow* hud = ShowWindow<GamePlayWindow>(w);
    auto* restart = Child(hud, "RestartButton")->GetComponent<RestartButton>();
    // Called directly, not through a tap, so the guard is shown to sit in the method and not in
    // the input path. The count goes on from the menu's two loads: the first call makes it 3, the
    // second is ignored.
    restart->_RestartLevel();
    restart->_RestartLevel();
    EXPECT_EQ(w.levels->loads, 3);
    restart->SetEnabled(false);
    EXPECT_FALSE(restart->CanRestart());
    restart->SetEnabled(true);
    restart->_RestartLevel();
    EXPECT_EQ(w.levels->loads, 4);
}

// The event is sent without a level, so the number has to come from the level service's counter: 1
// at the start, 3 after two increases.
TEST(LevelPanel, ShowsTheHighestLevelNumberOnEachLoadWhileEnabled) {
    UiGameWorld w(false);
    GamePlayWindow* hud = ShowWindow<GamePlayWindow>(w);
    engine::GameObject* panelObject = Child(hud, "LevelPanel");
    auto* label = panelObject->GetComponent<LevelPanel>()->levelText.get();
    ASSERT_NE(label, nullptr);
    // A text that no level could give, so the next check can pass only if the event rewrote the
    // label.
    label->text = "authored";

    w.LevelLoaded();
    EXPECT_EQ(label->text, "Level 1");
    w.levels->IncreaseLevel();
    w.levels->IncreaseLevel();
    w.LevelLoaded();
    EXPECT_EQ(label->text, "Level 3");

    // An inactive panel misses the event. The counter is now at 4 while the label keeps 3, and
    // enabling the panel does not read the counter.
    panelObject->SetActive(false);
    w.levels->IncreaseLevel();
    w.LevelLoaded();
    panelObject->SetActive(true);
    EXPECT_EQ(label->text, "Level 3");  // enabled after the event: unchanged until the next load
    w.LevelLoaded();
    EXPECT_EQ(label->text, "Level 4");
}

// The two tweens run side by side: the text fades in for 0.1 s, holds for 1.2 s and fades out for
// 0.1 s, while the panel takes 2 s from -250 to 0.
TEST(Toast, AMessageFadesInStaysAndFadesOutWhileItsPanelSlidesUp) {
    UiGameWorld w(false);
    ToastMessageWindow* toast = ShowWindow<ToastMessageWindow>(w);
    engine::CanvasGroup* group = toast->textCanvasGroup.get();
    engine::RectTransform* panel = toast->textPanelRectTransform.get();

    toast->ShowPanel("Ad is not ready!");
    EXPECT_EQ(toast->toastText->text, "Ad is not ready!");
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_EQ(panel->anchoredPosition(), engine::Vector2(0, -250));
    w.Tick(6);  // 0.1 s
    EXPECT_FLOAT_EQ(group->alpha, 1);
    // 6 + 60 frames are 1.1 s, inside the hold that ends at 1.3 s, with the slide still under way.
    w.TickSeconds(1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_LT(panel->anchoredPosition().y, 0);

    // A second message within the 1.4 s restarts both at once.
    toast->ShowPanel("Second");
    EXPECT_EQ(toast->toastText->text, "Second");
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_EQ(panel->anchoredPosition(), engine::Vector2(0, -250));
    w.Tick(6 + 72);  // fade in and the 1.2 s hold
    EXPECT_FLOAT_EQ(group->alpha, 1);
    w.Tick(6);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    // 78 + 6 + 36 frames since the second message make 120, which is 2 s.
    w.TickSeconds(0.6f);
    EXPECT_EQ(panel->anchoredPosition(), engine::Vector2(0, 0));  // the 2 s slide
    EXPECT_TRUE(toast->IsVisible());                              // the window itself stays shown

    toast->ShowPanel("Stopped");
    // No frame has passed since ShowPanel, so both are still at their start values. Ten frames
    // later they have not moved: enabling the window again does not resume them.
    toast->SetActive(false);  // disabling stops both tweens where they are
    toast->SetActive(true);
    w.Tick(10);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_EQ(panel->anchoredPosition(), engine::Vector2(0, -250));
}

// MakeWindow adds no text, text group or panel to the toast, so ShowPanel has nothing to work on
// and must report the object by name.
TEST(Toast, AToastWithoutItsPartsSaysSoAndShowsNothing) {
    UiTestWorld w;
    ToastMessageWindow* toast = w.MakeWindow<ToastMessageWindow>("Toast");
    toast->ShowPanel("Ad is not ready!");
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "ToastMessageWindow 'Toast'"));
}

TEST(NonMainSceneCanvas, PutsItsCanvasOnTheUICameraAtCreation) {
    UiTestWorld w;
    w.world.BeginBuild();
    engine::RectTransform* rt = engine::ui::CreateUIObject("SceneCanvas");
    auto* canvas = rt->gameObject()->AddComponent<engine::Canvas>();
    rt->gameObject()->AddComponent<NonMainSceneCanvas>();
    w.world.EndBuild({rt->gameObject()});
    // No frame runs after the build ends, so the mode, camera and distance must be set at
    // creation, not at the first frame.
    EXPECT_EQ(canvas->renderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera.get(), w.uiCamera);
    EXPECT_EQ(canvas->planeDistance, 100);
}

// From the level end until the next level has loaded, Restart throws nothing away and the level
// label is out of the finish's way.
TEST(LevelButtons, RestartDoesNothingAndTheLabelHidesFromTheLevelEndToTheNextLoad) {
    UiGameWorld w(false);
    GamePlayWindow* hud = ShowWindow<GamePlayWindow>(w);
    auto* restart = Child(hud, "RestartButton")->GetComponent<RestartButton>();
    auto* panel = Child(hud, "LevelPanel")->GetComponent<LevelPanel>();
    w.LevelLoaded();
    ASSERT_TRUE(panel->levelText->enabled());

    Pellora::EventManager::Send(Pellora::GamePlay::Events::ReachedLevelEndEvent::Create(3, 30));
    // A direct call asks for no load either, so Restart is stopped by its own state and not just
    // by the canvas group that keeps taps away.
    restart->_RestartLevel();
    w.Tick();
    EXPECT_EQ(w.levels->loads, 0);
    EXPECT_FALSE(restart->CanRestart());
    // The text and its backing are switched off as components. A panel whose object was inactive
    // would miss the load event that has to bring them back.
    EXPECT_FALSE(panel->levelText->enabled());
    EXPECT_FALSE(panel->backing->enabled());
    auto* group = restart->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->blocksRaycasts);  // it looks off and takes no taps

    w.LevelLoaded();
    EXPECT_TRUE(panel->levelText->enabled());
    EXPECT_TRUE(group->blocksRaycasts);
    restart->_RestartLevel();
    EXPECT_EQ(w.levels->loads, 1);
}
