/*
 * Holds the current state and carries out moves between the assets in gameStates. Initialize
 * restores or picks the first state and starts it; after that StartGame, its siblings and the
 * level-loaded event go through MoveToState, which drops the request, delays it or passes it on to
 * MoveToStateInstantly. That one stops the old state, looks up the new one, records it in the
 * history and starts it. PreSave cuts the history to its top entry, which a later Initialize can
 * start from.
 */
#include "game/flow/states/GameStateSystem.h"

#include <fmt/format.h>

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/framework/EventManager.h"
#include "game/framework/SavedFields.h"
#include "game/framework/events/LevelEvents.h"
#include "game/util/StringExtentions.h"

namespace Pellora::Systems::GameStates {

ENGINE_REGISTER(GameStateSystem)

namespace {
// The shared scheduler belongs to no component: the routine holds the service weakly.
engine::Routine DelayedMove(engine::Ref<GameStateSystem> system, const engine::TypeInfo* nextState,
                            bool force, float delay) {
    co_await engine::Wait::Seconds(delay);
    // The wait may outlive the service, hence the check. The move leaves whatever state is current
    // by now, and the active check of MoveToState is not repeated.
    if (system) system->MoveToStateInstantly(*nextState, force);
}

std::string StateText(const BaseGameState* state) {
    if (!state) return "null";
    return fmt::format("{} ({})", state->name(), state->Type().fullName);
}
}  // namespace

void GameStateSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("gameStates", gameStates);
    v("useHistoryForInitialState", useHistoryForInitialState);
}

void GameStateSystem::DescribeSaved(SavedFields& f) {
    // PostLoad names the three counters by the same keys, so change both places together.
    f("Orvo.Game.GamesStarted", gamesStarted);
    f("Orvo.Game.GamesWon", gamesWon);
    f("Orvo.Game.GamesFailed", gamesFailed);
    f("Orvo.Game.IsNewUser", isNewUser);
    f("Orvo.Game.History", gameStateHistory);
}

void GameStateSystem::PostLoad() {
    BaseSystem::PostLoad();
    KeepSavedAtLeast(gamesStarted, 0, "Orvo.Game.GamesStarted");
    KeepSavedAtLeast(gamesWon, 0, "Orvo.Game.GamesWon");
    KeepSavedAtLeast(gamesFailed, 0, "Orvo.Game.GamesFailed");
}

void GameStateSystem::Initialize() {
    BaseSystem::Initialize();
    if (!gameStateHistory) gameStateHistory = std::make_shared<TypeNameStack>();
    InitializeState();
    EventManager::RegisterHandler(HandlerOf<&GameStateSystem::OnLevelLoaded>(this));
}

void GameStateSystem::DeInitialize() {
    BaseSystem::DeInitialize();
    EventManager::UnregisterHandler(HandlerOf<&GameStateSystem::OnLevelLoaded>(this));
}

void GameStateSystem::PreSave() {
    BaseSystem::PreSave();
    ClearHistoryExceptLastOne();
}

BaseGameState* GameStateSystem::CurrentGameState() {
    if (!_currentGameState) {
        // The lookup comes first because it may raise: then nothing is pushed for a state that
        // never became current. The state is not started here.
        _currentGameState = TryGetGameState(GameInitialState::StaticType());
        gameStateHistory->Push(GameInitialState::StaticType().fullName);
        engine::Log::Info("Newly initialized current state added to history: " +
                          StringExtentions::GetLastType(gameStateHistory->Peek()));
    }
    return _currentGameState;
}

void GameStateSystem::SetCurrentGameState(BaseGameState* state) {
    _currentGameState = state;
    if (state) gameStateHistory->Push(state->Type().fullName);
}

void GameStateSystem::InitializeState() {
    if (!gameStateHistory->empty() && useHistoryForInitialState) {
        // Popped because SetCurrentGameState pushes the type again: a history of just Playing is
        // emptied and then holds Playing once. An unknown type stays popped, and CurrentGameState
        // below pushes the initial state.
        std::string saved = gameStateHistory->Pop();
        const engine::TypeInfo* type = engine::TypeRegistry::Find(saved);
        if (type && type->IsA(BaseGameState::StaticType())) {
            SetCurrentGameState(TryGetGameState(*type));
            engine::Log::Info("Loaded current state from history.");
        } else {
            // A save from another build: start as on a fresh run.
            engine::Log::Warningf(
                "GameStateSystem: the saved state '{}' is not a game state type; starting in the "
                "initial state",
                saved);
        }
    }
    engine::Log::Info(fmt::format("Current state: {}", StateText(CurrentGameState())));
    CurrentGameState()->StartState();
}

bool GameStateSystem::IsIn(const engine::TypeInfo& type) {
    // A type derived from the asked one counts too, unlike in GetGameState, which compares exact
    // types.
    return CurrentGameState()->Type().IsA(type);
}

void GameStateSystem::StartGame() {
    IncrementSaturating(gamesStarted);
    MoveToState<GamePlayingState>(false);
}
void GameStateSystem::PauseGame() {
    MoveToState<GamePausedState>(false);
}
void GameStateSystem::ResumeGame() {
    // The same move as in StartGame, but without counting another started game.
    MoveToState<GamePlayingState>(false);
}
void GameStateSystem::WinGame() {
    IncrementSaturating(gamesWon);
    MoveToState<GameWonState>(false);
}
void GameStateSystem::FailGame() {
    IncrementSaturating(gamesFailed);
    MoveToState<GameFailedState>(false);
}

void GameStateSystem::MoveToState(const engine::TypeInfo& nextState, bool force) {
    BaseGameState* current = CurrentGameState();
    if (!current->IsStateActive()) return;
    float delay = current->DelayForNextState();
    if (delay > 0) {
        // The current state stays active during the wait, so each further request queues its own
        // routine. Only the address of nextState is kept, so it must outlive the wait.
        world().sharedRoutines().Start(
            DelayedMove(engine::Ref<GameStateSystem>(this), &nextState, force, delay));
        return;
    }
    MoveToStateInstantly(nextState, force);
}

void GameStateSystem::MoveToStateInstantly(const engine::TypeInfo& nextState, bool force) {
    BaseGameState* current = CurrentGameState();
    // Of two delayed unforced moves to the same state, the second one to end finds it current and
    // returns here.
    if (!force && &current->Type() == &nextState) return;
    current->StopState();
    SetCurrentGameState(TryGetGameState(nextState));
    CurrentGameState()->StartState();
}

BaseGameState* GameStateSystem::GetGameState(const engine::TypeInfo& type) const {
    for (const auto& state : gameStates)
        if (state && &state->Type() == &type) return state.get();
    return nullptr;
}

BaseGameState* GameStateSystem::TryGetGameState(const engine::TypeInfo& type) {
    BaseGameState* state = GetGameState(type);
    if (!state)
        throw engine::Error(fmt::format("There is no state for {} in the Game State List!", type.fullName));
    return state;
}

void GameStateSystem::ClearHistoryExceptLastOne() {
    // Copied out before Clear: a history of Initial, Ready, Playing with Playing on top becomes
    // just Playing.
    std::string top = gameStateHistory->Peek();
    gameStateHistory->Clear();
    if (!top.empty()) gameStateHistory->Push(std::move(top));
}

void GameStateSystem::ResetHistory() {
    gameStateHistory->Clear();
}

void GameStateSystem::LogHistory() const {
    std::string line = "Game State History: ";
    const auto& items = gameStateHistory->items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) line += *it + " - ";
    engine::Log::Info(line);
}

void GameStateSystem::OnLevelLoaded(const Levels::Events::LevelLoadedEvent&) {
    // Forced, so a level loaded while the ready state is current restarts it; an inactive current
    // state still drops the request.
    MoveToState<GameReadyState>(true);
}

}  // namespace Pellora::Systems::GameStates
