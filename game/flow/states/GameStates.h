#pragma once
#include "engine/routine/Routine.h"
#include "game/flow/states/BaseGameState.h"

namespace Pellora::Systems::GameStates {

// The six states of a level attempt. Each sends its event on start; what else they do on start
// and stop is the actions other rooms register (GameStateActions), plus the ready state's
// one-frame wait and its cancel-all, and the playing state's end event.

/// The main menu.
class GameInitialState : public BaseGameState {
    ENGINE_OBJECT(GameInitialState, BaseGameState, "Pellora.Systems.GameStates.GameInitialState")
public:
    void InvokeStateStartEvent() override;
};

/// The level is loaded and waits for the first touch.
class GameReadyState : public BaseGameState {
    ENGINE_OBJECT(GameReadyState, BaseGameState, "Pellora.Systems.GameStates.GameReadyState")
public:
    void InvokeStateStartEvent() override;
    /// Starts, on the shared routine scheduler, a routine that waits one frame and then runs the
    /// registered start actions (the hand tutorial).
    void OnStateStart() override;
    /// Cancels every routine of the shared routine scheduler, not only its own.
    void OnStateStop() override;
};

class GamePlayingState : public BaseGameState {
    ENGINE_OBJECT(GamePlayingState, BaseGameState, "Pellora.Systems.GameStates.GamePlayingState")
public:
    void InvokeStateStartEvent() override;
    /// Sends GamePlayingEndEvent, then runs the registered stop actions.
    void OnStateStop() override;
};

class GamePausedState : public BaseGameState {
    ENGINE_OBJECT(GamePausedState, BaseGameState, "Pellora.Systems.GameStates.GamePausedState")
public:
    void InvokeStateStartEvent() override;
};

class GameWonState : public BaseGameState {
    ENGINE_OBJECT(GameWonState, BaseGameState, "Pellora.Systems.GameStates.GameWonState")
public:
    void InvokeStateStartEvent() override;
};

class GameFailedState : public BaseGameState {
    ENGINE_OBJECT(GameFailedState, BaseGameState, "Pellora.Systems.GameStates.GameFailedState")
public:
    void InvokeStateStartEvent() override;
};

}  // namespace Pellora::Systems::GameStates
