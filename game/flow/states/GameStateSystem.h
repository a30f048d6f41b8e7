#pragma once
#include <memory>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Fresh.h"
#include "engine/routine/Routine.h"
#include "game/flow/states/BaseGameState.h"
#include "game/flow/states/GameStates.h"
#include "game/framework/BaseSystem.h"
#include "game/framework/TypeNameStack.h"

namespace Pellora::Systems::Levels::Events {
class LevelLoadedEvent;
}

namespace Pellora::Systems::GameStates {

// The game state machine: the current state, moves between the authored state assets (one of
// each type, looked up by exact runtime type), counters of started, won and failed games, and
// the saved history of state types (full type names, most recent on top). A move needs the
// current state to be active; a state with a delay for the next state makes the move wait on
// the shared routine scheduler.
class GameStateSystem : public BaseSystem<GameStateSystem> {
    ENGINE_OBJECT(GameStateSystem, BaseSystem<GameStateSystem>, "Pellora.Systems.GameStates.GameStateSystem")
public:
    GameStateSystem() = default;
    void Describe(engine::FieldVisitor& v) override;
    void DescribeSaved(SavedFields& f) override;
    void PostLoad() override;
    void Initialize() override;
    void DeInitialize() override;
    void PreSave() override;

    /// The current state; the first read without one makes the initial state current (and raises
    /// engine::Error when the list has none).
    BaseGameState* CurrentGameState();
    /// Stores the state and pushes its runtime type on the history.
    void SetCurrentGameState(BaseGameState* state);

    int GamesStarted() const { return gamesStarted; }
    int GamesWon() const { return gamesWon; }
    int GamesFailed() const { return gamesFailed; }
    bool IsNewUser() const { return isNewUser; }
    void SetIsNewUser(bool value) { isNewUser = value; }
    const TypeNameStack& GameStateHistory() const { return *gameStateHistory; }

    bool IsGameInitialState() { return IsIn(GameInitialState::StaticType()); }
    bool IsGamePlaying() { return IsIn(GamePlayingState::StaticType()); }
    bool IsGamePaused() { return IsIn(GamePausedState::StaticType()); }
    bool IsGameWon() { return IsIn(GameWonState::StaticType()); }
    bool IsGameFailed() { return IsIn(GameFailedState::StaticType()); }

    /// Counts first, then moves (whether or not the move happens).
    void StartGame();
    void PauseGame();
    void ResumeGame();
    void WinGame();
    void FailGame();

    /// Dropped while the current state is inactive; delayed by the current state's
    /// DelayForNextState on the shared routine scheduler. Nothing cancels a pending delayed move
    /// but leaving the ready state.
    void MoveToState(const engine::TypeInfo& nextState, bool force);
    template <class State>
    void MoveToState(bool force = false) {
        MoveToState(State::StaticType(), force);
    }
    /// Stops the current state and starts the next one, unless it is already current (force:
    /// restart it). Raises engine::Error when the list has no asset of the type; the old state
    /// then stays current but inactive.
    void MoveToStateInstantly(const engine::TypeInfo& nextState, bool force);

    /// The first asset of exactly that type; raises engine::Error when there is none.
    BaseGameState* TryGetGameState(const engine::TypeInfo& type);
    /// The first asset of exactly that type, or null.
    BaseGameState* GetGameState(const engine::TypeInfo& type) const;

    void ClearHistoryExceptLastOne();
    void ResetHistory();
    void LogHistory() const;

    /// Authored: one asset of each of the six state types.
    std::vector<std::shared_ptr<BaseGameState>> gameStates;
    /// Authored: start in the last saved state instead of the initial one.
    bool useHistoryForInitialState = false;

private:
    void InitializeState();
    bool IsIn(const engine::TypeInfo& type);
    void OnLevelLoaded(const Levels::Events::LevelLoadedEvent& e);

    engine::Fresh<BaseGameState*> _currentGameState;
    int gamesStarted = 0;
    int gamesWon = 0;
    int gamesFailed = 0;
    bool isNewUser = true;
    engine::Fresh<std::shared_ptr<TypeNameStack>, &engine::NewShared<TypeNameStack>> gameStateHistory;
};

}  // namespace Pellora::Systems::GameStates
