/*
 * Checks the text EventTrace writes for events sent through EventManager. The first test formats
 * single events directly, with no trace installed. The second installs a trace on a world and
 * sends real events, while a Receiver registered for cuts reads the same output stream to learn
 * whether its event's line is already there. Handlers and the tracer are reached through
 * EventManager's static calls, so that test removes its handler before the receiver goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FrameworkTestWorld.h"
#include "game/autoplay/EventTrace.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/states/GameStates.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/CurrencyEvents.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/framework/events/PublishingEvents.h"
#include "game/framework/events/SceneEvents.h"
#include "game/gameplay/obstacles/Razor.h"

using namespace Pellora;
using Autoplay::EventTrace;
using GamePlay::Events::CutHairEvent;
using GamePlay::Events::NoHairLeftEvent;

namespace {

// A closing newline adds no empty entry, so "a\nb\n" gives two lines and empty text gives none;
// the size is therefore the number of lines written so far.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Notes how many trace lines were written when it handles a cut.
struct Receiver {
    // Borrowed: the same stream the trace writes to, which must outlive the receiver.
    std::ostringstream* trace;
    std::string log;
    void OnCut(const CutHairEvent& e) {
        // The count is taken before the nested send below, so it covers the lines up to and
        // including the event being handled.
        log += "handled " + std::to_string(e.stacksCut) + " after " + std::to_string(Lines(trace->str()).size()) + "\n";
        // Only a cut of 1 sends again from inside the handler, which puts the second event between
        // the two traced cuts.
        if (e.stacksCut == 1) EventManager::Send(NoHairLeftEvent::Create());
    }
};

}  // namespace

// One line per payload kind: numbers, colours (with a negative zero), callbacks set and empty,
// state assets and components by name (quoted, escaped), absent references, scenes.
TEST(EventTraceTest, EachEventDescribesItsPayloadInCreateOrder) {
    framework_tests::FrameworkTestWorld w;
    // The state and the level are locals declared before the cases, so they outlive the events
    // that are given their addresses.
    Systems::GameStates::GameWonState won;
    won.SetName("GameWonState");
    Systems::Levels::LevelData level;
    level.SetID("Level3");
    w.world.BeginBuild();
    // The quotes in the name test the escaping: the razor is described by its game object's name,
    // with each quote written as \".
    engine::GameObject* go = w.world.CreateGameObject("Razor \"3\"");
    auto* razor = go->AddComponent<GamePlay::Razor>();
    w.world.EndBuild({go});
    engine::SceneHandle scene{7, "scenes/Game.json", "Game", true};

    // The event is held by its base type, so LineOf has to find the name and the payload from the
    // event itself.
    struct Case {
        std::shared_ptr<CustomEvent> event;
        std::string line;
    } cases[] = {
        {CutHairEvent::Create(3), "trace 12 CutHairEvent stacksCut=3"},
        {NoHairLeftEvent::Create(), "trace 12 NoHairLeftEvent"},
        {GamePlay::Events::ShaveHairEvent::Create(0.25f), "trace 12 ShaveHairEvent ShaveRate=0.250"},
        {GamePlay::Events::MovePlayerVerticalEvent::Create(4, 9, true),
         "trace 12 MovePlayerVerticalEvent StackCount=4 TotalStackCount=9 MoveDown=true"},
        {GamePlay::Events::HairColorChangedEvent::Create({1, -0.0f, 0.1234f, 1}, {0, 0, 0.3f, 1}),
         "trace 12 HairColorChangedEvent BaseColor=(1.000,0.000,0.123,1.000) EmissionColor=(0.000,0.000,0.300,1.000)"},
        {GamePlay::Events::HitVerticalObstacleEvent::Create(razor), R"(trace 12 HitVerticalObstacleEvent Obstacle="Razor \"3\"")"},
        {GamePlay::Events::CollectedHairEvent::Create(nullptr), "trace 12 CollectedHairEvent collectedHair=none"},
        {Systems::GameStates::Events::GameWonEvent::Create(&won), R"(trace 12 GameWonEvent GameState="GameWonState")"},
        {Systems::Levels::Events::LevelLoadedEvent::Create(&level, {}),
         R"(trace 12 LevelLoadedEvent LevelData="Level3" Reference=none)"},
        {Systems::Scenes::Events::GameSceneLoadedEvent::Create(scene), R"(trace 12 GameSceneLoadedEvent Scene="Game")"},
        {Systems::Currency::Events::IsCurrencyEnoughEvent::Create(2.5f, [] {}, nullptr),
         "trace 12 IsCurrencyEnoughEvent Price=2.500 HaveEnoughCallback=<callback> NotHaveEnoughCallback=none"},
        {Systems::Publishing::IsRewardedAdReadyEvent::Create([](bool) {}),
         "trace 12 IsRewardedAdReadyEvent OnRewardedVideoReadyCallback=<callback>"},
    };
    // The 12 is a made-up frame number that comes back after "trace". Floats show three decimals:
    // 0.1234 becomes 0.123, and -0.0 loses its sign.
    for (const Case& c : cases) EXPECT_EQ(EventTrace::LineOf(12, *c.event), c.line);
}

// The trace sees each send before its handlers, nested sends in the order they happen, and only
// while it is installed; the frame is the world's.
TEST(EventTraceTest, ItWritesEverySendInOrderWhileItLives) {
    framework_tests::FrameworkTestWorld w;
    std::ostringstream out;
    Receiver receiver{&out};
    // Registered before the trace exists and kept after it ends, so the last cut is still handled
    // though no longer traced.
    EventManager::RegisterHandler(Handler<CutHairEvent>(&receiver, &Receiver::OnCut));
    w.Tick(3);
    {
        // Constructing the trace installs it and the end of this block removes it.
        EventTrace trace(w.world, out);
        EventManager::Send(CutHairEvent::Create(1));
        w.Tick();
        EventManager::Send(CutHairEvent::Create(2));
    }
    // Handled but not traced: the two cuts and the nested event left three lines, so the receiver
    // logs "handled 5 after 3".
    EventManager::Send(CutHairEvent::Create(5));
    EXPECT_EQ(EventManager::Tracer(), nullptr);
    EXPECT_EQ(Lines(out.str()), (std::vector<std::string>{"trace 3 CutHairEvent stacksCut=1", "trace 3 NoHairLeftEvent",
                                                          "trace 4 CutHairEvent stacksCut=2"}));
    // An event's line is written before its handlers run.
    EXPECT_EQ(receiver.log, "handled 1 after 1\nhandled 2 after 3\nhandled 5 after 3\n");
    // A handler built anew from the same object and method matches the registered one. Left
    // registered, it would point at a receiver that no longer exists.
    EventManager::UnregisterHandler(Handler<CutHairEvent>(&receiver, &Receiver::OnCut));
}
