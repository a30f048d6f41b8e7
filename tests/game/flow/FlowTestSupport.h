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
#include "game/framework/events/SceneEvents.h"

namespace flow_tests {

using namespace Pellora::Systems::GameStates;

/// One asset of each state type, made in code, with the delays given for the ready state.
inline std::vector<std::shared_ptr<BaseGameState>> MakeStates(float readyDelay = 0) {
    std::vector<std::shared_ptr<BaseGameState>> states{
        std::make_shared<GameInitialState>(), std::make_shared<GameReadyState>(), std::make_shared<GamePlayingState>(),
        std::make_shared<GamePausedState>(),  std::make_shared<GameWonState>(),   std::make_shared<GameFailedState>()};
    for (auto& s : states) s->SetName(s->Type().shortName);
    states[1]->delayForNextState = readyDelay;
    return states;
}

/// Every flow event, by name, in the order it was sent.
struct EventLog {
    std::vector<std::string> names;
    EventLog() { Register(true); }
    ~EventLog() { Register(false); }
    EventLog(const EventLog&) = delete;

    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (auto& s : names) n += s == name;
        return n;
    }
    /// Index of the first occurrence, or -1.
    int IndexOf(const std::string& name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }

    void OnInitial(const Events::GameInitialEvent&) { names.push_back("GameInitialEvent"); }
    void OnReady(const Events::GameReadyEvent&) { names.push_back("GameReadyEvent"); }
    void OnPlaying(const Events::GamePlayingEvent&) { names.push_back("GamePlayingEvent"); }
    void OnPlayingEnd(const Events::GamePlayingEndEvent&) { names.push_back("GamePlayingEndEvent"); }
    void OnPaused(const Events::GamePausedEvent&) { names.push_back("GamePausedEvent"); }
    void OnWon(const Events::GameWonEvent&) { names.push_back("GameWonEvent"); }
    void OnFailed(const Events::GameFailedEvent&) { names.push_back("GameFailedEvent"); }
    void OnLevelLoaded(const Pellora::Systems::Levels::Events::LevelLoadedEvent&) { names.push_back("LevelLoadedEvent"); }
    void OnLevelUnloaded(const Pellora::Systems::Levels::Events::LevelUnloadedEvent&) {
        names.push_back("LevelUnloadedEvent");
    }
    void OnSceneLoaded(const Pellora::Systems::Scenes::Events::SceneLoadedEvent& e) {
        names.push_back("SceneLoadedEvent:" + e.Scene().name);
    }
    void OnGameSceneLoaded(const Pellora::Systems::Scenes::Events::GameSceneLoadedEvent& e) {
        names.push_back("GameSceneLoadedEvent:" + e.Scene().name);
    }
    void OnSceneUnloaded(const Pellora::Systems::Scenes::Events::SceneUnloadedEvent& e) {
        names.push_back("SceneUnloadedEvent:" + e.Scene().name);
    }
    void OnGameSceneUnloaded(const Pellora::Systems::Scenes::Events::GameSceneUnloadedEvent& e) {
        names.push_back("GameSceneUnloadedEvent:" + e.Scene().name);
    }

private:
    template <class E>
    void One(bool on, void (EventLog::*m)(const E&)) {
        Pellora::Handler<E> h(this, m);
        if (on) Pellora::EventManager::RegisterHandler(h);
        else Pellora::EventManager::UnregisterHandler(h);
    }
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
    }
};

}  // namespace flow_tests
