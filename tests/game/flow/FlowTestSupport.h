/*
 * Supplies the flow tests with a list of game states built in code and with a recorder for the
 * events the flow sends. The recorder subscribes to the event manager when it is constructed and
 * unsubscribes when it is destroyed, so it hears what is sent while it lives. Each handler turns
 * its event into a text and passes it to one method that stores the text with the current frame
 * number. The lookup methods then search those stored texts.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/flow/states/GameStates.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/framework/events/InputEvents.h"
#include "game/framework/events/SceneEvents.h"
#include "game/framework/events/TutorialEvents.h"

namespace flow_tests {

using namespace Pellora::Systems::GameStates;

/// One asset of each state type, made in code, with the delays given for the ready state.
inline std::vector<std::shared_ptr<BaseGameState>> MakeStates(float readyDelay = 0) {
    std::vector<std::shared_ptr<BaseGameState>> states{
        std::make_shared<GameInitialState>(), std::make_shared<GameReadyState>(), std::make_shared<GamePlayingState>(),
        std::make_shared<GamePausedState>(),  std::make_shared<GameWonState>(),   std::make_shared<GameFailedState>()};
    for (auto& s : states) s->SetName(s->Type().shortName);
    // Index 1 is the ready state in the list above, so reordering that list would put the delay on
    // another state.
    states[1]->delayForNextState = readyDelay;
    return states;
}

/// Every flow event, by name, in the order it was sent, with the frame it was sent in.
struct EventLog {
    // The two lists run in parallel: entry i of one belongs to entry i of the other, so they must
    // grow and be cleared together.
    std::vector<std::string> names;
    std::vector<uint32_t> frames;
    EventLog() { Register(true); }
    ~EventLog() { Register(false); }
    // The registered handlers hold this object's address. A copy would register nothing, yet its
    // destructor would unregister.
    EventLog(const EventLog&) = delete;

    // Compares whole texts, so a scene event is found only with its suffix, as in
    // "GameSceneLoadedEvent:Game".
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (auto& s : names) n += s == name;
        return n;
    }
    /// The frame of the first occurrence, or 0.
    uint32_t FrameOf(const std::string& name) const {
        int i = IndexOf(name);
        // Frame 0 is also what an event gets when it is recorded without a world, so 0 alone does
        // not prove that the event is absent.
        return i < 0 ? 0 : frames[static_cast<size_t>(i)];
    }
    void Clear() {
        names.clear();
        frames.clear();
    }
    void Add(std::string name) {
        names.push_back(std::move(name));
        // The frame comes from the current world's clock. Without a world there is no clock to
        // read, and 0 keeps both lists the same length.
        frames.push_back(engine::World::HasCurrent() ? engine::World::Current().time().frameCount : 0);
    }
    /// Index of the first occurrence, or -1.
    int IndexOf(const std::string& name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }

    void OnInitial(const Events::GameInitialEvent&) { Add("GameInitialEvent"); }
    void OnReady(const Events::GameReadyEvent&) { Add("GameReadyEvent"); }
    void OnPlaying(const Events::GamePlayingEvent&) { Add("GamePlayingEvent"); }
    void OnPlayingEnd(const Events::GamePlayingEndEvent&) { Add("GamePlayingEndEvent"); }
    void OnPaused(const Events::GamePausedEvent&) { Add("GamePausedEvent"); }
    void OnWon(const Events::GameWonEvent&) { Add("GameWonEvent"); }
    void OnFailed(const Events::GameFailedEvent&) { Add("GameFailedEvent"); }
    void OnLevelLoaded(const Pellora::Systems::Levels::Events::LevelLoadedEvent&) { Add("LevelLoadedEvent"); }
    void OnLevelUnloaded(const Pellora::Systems::Levels::Events::LevelUnloadedEvent&) {
        Add("LevelUnloadedEvent");
    }
    // The scene's name goes after a colon, so a test can tell which scene the event was about.
    void OnSceneLoaded(const Pellora::Systems::Scenes::Events::SceneLoadedEvent& e) {
        Add("SceneLoadedEvent:" + e.Scene().name);
    }
    void OnGameSceneLoaded(const Pellora::Systems::Scenes::Events::GameSceneLoadedEvent& e) {
        Add("GameSceneLoadedEvent:" + e.Scene().name);
    }
    void OnSceneUnloaded(const Pellora::Systems::Scenes::Events::SceneUnloadedEvent& e) {
        Add("SceneUnloadedEvent:" + e.Scene().name);
    }
    void OnGameSceneUnloaded(const Pellora::Systems::Scenes::Events::GameSceneUnloadedEvent& e) {
        Add("GameSceneUnloadedEvent:" + e.Scene().name);
    }
    void OnTutorialAppeared(const Pellora::Systems::Tutorial::TutorialAppearingCompletedEvent&) {
        Add("TutorialAppearingCompletedEvent");
    }
    void OnFirstInput(const Pellora::Systems::Input::FirstInputEvent&) { Add("FirstInputEvent"); }

private:
    // The event type E is deduced from the method's parameter. Registering and unregistering build
    // the handler from the same object and method, so the second call names what the first one
    // added.
    template <class E>
    void One(bool on, void (EventLog::*m)(const E&)) {
        Pellora::Handler<E> h(this, m);
        if (on) Pellora::EventManager::RegisterHandler(h);
        else Pellora::EventManager::UnregisterHandler(h);
    }
    // One list serves both directions, so what the constructor adds the destructor removes. A new
    // handler method hears nothing until it has a line here.
    void Register(bool on) {
        One(on, &EventLog::OnInitial);
        One(on, &EventLog::OnReady);
        One(on, &EventLog::OnPlaying);
        One(on, &EventLog::OnPlayingEnd);
        One(on, &EventLog::OnPaused);
        One(on, &EventLog::OnWon);
        One(on, &EventLog::OnFailed);
        One(on, &EventLog::OnLevelLoaded);
        One(on, &EventLog::OnLevelUnloaded);
        One(on, &EventLog::OnSceneLoaded);
        One(on, &EventLog::OnGameSceneLoaded);
        One(on, &EventLog::OnSceneUnloaded);
        One(on, &EventLog::OnGameSceneUnloaded);
        One(on, &EventLog::OnTutorialAppeared);
        One(on, &EventLog::OnFirstInput);
    }
};

}  // namespace flow_tests
