/*
 * Gives each state type its own start event, sent through EventManager, and changes the start and
 * stop work of two of them. The ready state puts its start actions off by a frame with a routine
 * on the world's shared scheduler; the playing state announces its end before its stop actions
 * run.
 */
#include "game/flow/states/GameStates.h"

#include "engine/core/World.h"
#include "game/flow/states/GameStateActions.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GameStateEvents.h"

namespace Pellora::Systems::GameStates {

ENGINE_REGISTER(GameInitialState)
ENGINE_REGISTER(GameReadyState)
ENGINE_REGISTER(GamePlayingState)
ENGINE_REGISTER(GamePausedState)
ENGINE_REGISTER(GameWonState)
ENGINE_REGISTER(GameFailedState)

namespace {
// A free routine holding a weak reference: the shared scheduler belongs to no component, so
// nothing else would stop it if the asset went away meanwhile.
engine::Routine RunStartActionsNextFrame(engine::Ref<GameReadyState> state) {
    co_await engine::Wait::NextFrame();
    if (state) GameStateActions::RunStart(*state);
}
}  // namespace

void GameInitialState::InvokeStateStartEvent() { EventManager::Send(Events::GameInitialEvent::Create(this)); }

void GameReadyState::InvokeStateStartEvent() { EventManager::Send(Events::GameReadyEvent::Create(this)); }

void GameReadyState::OnStateStart() {
    engine::World::Current().sharedRoutines().Start(RunStartActionsNextFrame(engine::Ref<GameReadyState>(this)));
}

void GameReadyState::OnStateStop() {
    // Keeps start actions still waiting for their frame from running after the stop. Coming before
    // RunStop, it does not touch routines the stop actions start.
    engine::World::Current().sharedRoutines().StopAll();
    GameStateActions::RunStop(*this);
}

void GamePlayingState::InvokeStateStartEvent() { EventManager::Send(Events::GamePlayingEvent::Create(this)); }

void GamePlayingState::OnStateStop() {
    // Pausing leaves this state too, so the event is sent on a pause as well as on a win or fail.
    EventManager::Send(Events::GamePlayingEndEvent::Create());
    BaseGameState::OnStateStop();
}

void GamePausedState::InvokeStateStartEvent() { EventManager::Send(Events::GamePausedEvent::Create(this)); }

void GameWonState::InvokeStateStartEvent() { EventManager::Send(Events::GameWonEvent::Create(this)); }

void GameFailedState::InvokeStateStartEvent() { EventManager::Send(Events::GameFailedEvent::Create(this)); }

}  // namespace Pellora::Systems::GameStates
