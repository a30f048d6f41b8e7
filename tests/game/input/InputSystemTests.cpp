/*
 * Feeds injected pointer events through a UI canvas and checks what the InputSystem passes on to
 * its listeners. A Subscriber writes each callback down as text, so a test compares one list that
 * holds both the order and the values. Input is closed until the tutorial event opens it, and a
 * level unload closes it again. The first touch after opening also sends a FirstInputEvent, once
 * per level.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "../ui/UiTestWorld.h"
#include "engine/ui/Image.h"
#include "game/framework/events/InputEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/framework/events/TutorialEvents.h"
#include "game/input/InputCanvas.h"
#include "game/input/InputSystem.h"

using namespace ui_tests;
using Pellora::EventManager;
using Pellora::Handler;
using Pellora::Orvo;
using Pellora::Systems::Input::FirstInputEvent;
using Pellora::Systems::Input::InputCanvas;
using Pellora::Systems::Input::InputSystem;
using Calls = std::vector<std::string>;

namespace {

/// Subscribes to every callback and to FirstInputEvent, and writes down what arrives.
struct Subscriber {
    Calls calls;
    void Began(engine::Vector2 d) { calls.push_back(fmt::format("began {},{}", d.x, d.y)); }
    void Executing(engine::Vector2 d) { calls.push_back(fmt::format("pan {},{}", d.x, d.y)); }
    void Ended(engine::Vector2 d) { calls.push_back(fmt::format("ended {},{}", d.x, d.y)); }
    void Tap(engine::Vector2 p) { calls.push_back(fmt::format("tap {},{}", p.x, p.y)); }
    void Down() { calls.push_back("down"); }
    void Up() { calls.push_back("up"); }
    void First(const FirstInputEvent&) { calls.push_back("first"); }
    // Hands over the calls and leaves the log empty, so each check sees only what arrived since
    // the one before.
    Calls Take() {
        Calls out;
        out.swap(calls);
        return out;
    }
};

// A UI world with one input canvas, the service and a subscriber to all of its callbacks. Input is
// still closed after construction, so a test must call OpenInput before it expects any calls.
struct InputWorld : UiTestWorld {
    InputSystem* input = nullptr;
    InputCanvas* canvas = nullptr;
    Subscriber sub;

    InputWorld() {
        world.BeginBuild();
        engine::RectTransform* root = engine::ui::CreateUIObject("InputCanvas");
        root->gameObject()->AddComponent<engine::CanvasScaler>();
        root->gameObject()->AddComponent<engine::Canvas>();
        canvas = root->gameObject()->AddComponent<InputCanvas>();
        engine::RectTransform* area = engine::ui::CreateUIObject("TouchArea", root);
        // Anchors at opposite corners with no extra size stretch the area over the whole canvas,
        // so a touch anywhere lands on it.
        area->SetAnchors({0, 0}, {1, 1});
        area->SetSizeDelta({0, 0});
        // Zero alpha keeps the area invisible while the Image still gives it a graphic for
        // pointers to hit.
        area->gameObject()->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};
        world.EndBuild({root->gameObject()});
        input = Orvo::GetSystem<InputSystem>();
        Tick();  // the service's first frame hands it the canvas
        Subscribe();
    }
    void Subscribe() {
        input->OnPanBegan.AddListener(&sub, &Subscriber::Began);
        input->OnPanExecuting.AddListener(&sub, &Subscriber::Executing);
        input->OnPanEnded.AddListener(&sub, &Subscriber::Ended);
        input->OnTap.AddListener(&sub, &Subscriber::Tap);
        input->OnDown.AddListener(&sub, &Subscriber::Down);
        input->OnUp.AddListener(&sub, &Subscriber::Up);
        // The first input travels through the EventManager and not through a callback of the
        // service, so it needs its own registration.
        EventManager::RegisterHandler(Handler(&sub, &Subscriber::First));
    }
    void OpenInput() { EventManager::Send(Pellora::Systems::Tutorial::TutorialAppearingCompletedEvent::Create()); }
    void LoadLevel() { EventManager::Send(Pellora::Systems::Levels::Events::LevelLoadedEvent::Create(nullptr, {})); }
    void UnloadLevel() { EventManager::Send(Pellora::Systems::Levels::Events::LevelUnloadedEvent::Create()); }
    // Presses and releases at one point within a single frame, so there is no movement that could
    // turn the tap into a drag.
    void Tap(engine::Vector2 p = {540, 960}, int id = 0) {
        events().InjectPointerDown(id, p);
        events().InjectPointerUp(id, p);
        Tick();
    }
};

}  // namespace

TEST(TouchInput, TheCanvasRendersThroughTheUICameraOnceTheServiceHasItsFirstFrame) {
    InputWorld w;
    EXPECT_EQ(w.input->inputCanvas(), w.canvas);
    EXPECT_EQ(w.canvas->canvas()->renderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
    EXPECT_EQ(w.canvas->canvas()->worldCamera.get(), w.uiCamera);
    EXPECT_EQ(w.canvas->canvas()->planeDistance, 100);
}

TEST(TouchInput, InputOpensWithTheTutorialAndClosesWithALevelUnload) {
    InputWorld w;
    EXPECT_FALSE(w.input->IsEnabled());
    w.Tap();
    EXPECT_EQ(w.sub.Take(), Calls{});  // before the tutorial appeared: no callback, no first input

    w.OpenInput();
    EXPECT_TRUE(w.input->IsEnabled());
    w.Tap({100, 200});
    // The earlier tap, made while input was closed, must not have used up the first input: it
    // arrives here, ahead of the press that caused it.
    EXPECT_EQ(w.sub.Take(), (Calls{"first", "down", "up", "tap 100,200"}));
    w.Tap();
    EXPECT_EQ(w.sub.Take(), (Calls{"down", "up", "tap 540,960"}));  // one first input per level

    w.UnloadLevel();
    w.Tap();
    EXPECT_EQ(w.sub.Take(), Calls{});
    w.LoadLevel();  // re-arms the first input, input stays closed
    // Loading a level is not enough to open input. This tap must stay silent and also leave the
    // first input unspent for the tap after OpenInput.
    w.Tap();
    EXPECT_EQ(w.sub.Take(), Calls{});
    w.OpenInput();
    w.Tap();
    EXPECT_EQ(w.sub.Take(), (Calls{"first", "down", "up", "tap 540,960"}));
}

TEST(TouchInput, ADragIsDeliveredWithItsPerMoveDeltasAndNoTap) {
    InputWorld w;
    w.OpenInput();
    auto& es = w.events();
    es.InjectPointerDown(0, {500, 500});
    // No callback comes from this move, but it still updates the last position. That is why the
    // pan begins with 520 - 504 = 16 and not with the 20 travelled since the press.
    es.InjectPointerMove(0, {504, 500});  // under the drag threshold
    es.InjectPointerMove(0, {520, 500});
    es.InjectPointerMove(0, {490, 510});
    es.InjectPointerUp(0, {490, 510});
    w.Tick();
    // The move that crosses the threshold is reported twice, as the beginning and as the first
    // pan. The next delta is 490 - 520 = -30 and 510 - 500 = 10. The release comes without a
    // further move, and its end reports 0,0 after the up.
    EXPECT_EQ(w.sub.Take(),
              (Calls{"first", "down", "began 16,0", "pan 16,0", "pan -30,10", "up", "ended 0,0"}));
}

TEST(TouchInput, EveryFingerGoingDownOrUpIsReported) {
    InputWorld w;
    w.OpenInput();
    auto& es = w.events();
    es.InjectPointerDown(0, {100, 100});
    es.InjectPointerDown(1, {900, 900});
    es.InjectPointerUp(1, {900, 900});
    w.Tick();
    // The second finger taps while the first is still held. It gets its own down, up and tap, but
    // no second first input, and the held finger's tap waits for its own release.
    EXPECT_EQ(w.sub.Take(), (Calls{"first", "down", "down", "up", "tap 900,900"}));
    es.InjectPointerUp(0, {100, 100});
    w.Tick();
    EXPECT_EQ(w.sub.Take(), (Calls{"up", "tap 100,100"}));
}

TEST(TouchInput, WithoutSubscribersEventsAreDroppedAndTheFirstInputStillGoesOut) {
    InputWorld w;
    // Only the three callbacks that a tap raises are emptied. The handler for the first input
    // stays registered with the EventManager, so it is the one call left to arrive.
    w.input->OnDown.RemoveAllListeners();
    w.input->OnUp.RemoveAllListeners();
    w.input->OnTap.RemoveAllListeners();
    w.OpenInput();
    w.Tap();
    EXPECT_EQ(w.sub.Take(), Calls{"first"});
    EXPECT_EQ(w.log.Count(engine::LogType::Error), 0u);
}

TEST(TouchInput, AServiceWithoutAnInputCanvasSaysSoAndTheGameGoesOn) {
    // The plain UI world has no InputCanvas. The service looks for one on its first frame, so the
    // error is expected only after the tick.
    UiTestWorld w;
    Orvo::GetSystem<InputSystem>();
    w.Tick();
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "InputSystem: no InputCanvas"));
}
