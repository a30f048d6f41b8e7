#pragma once
#include <functional>

#include "engine/core/TypeInfo.h"

namespace Pellora::Systems::GameStates {

class BaseGameState;

// The start and stop work that other rooms add to a state type: the interface shows a state's
// window when the state starts and hides it when it stops, and puts the hand tutorial up in the
// ready state. The state machine knows nothing of windows; each state runs, as its own start or
// stop work, the actions registered for its exact type, in registration order.
//
// Register from a static initialiser (as types register with the engine), so that the actions
// are in place before the first state starts, which happens while the main scene is built:
//     const bool kShown = GameStateActions::OnStart<GameInitialState>(&ShowMainMenu);
//
// The ready state runs its start actions one frame after it started, from the shared routine
// scheduler (which its stop cancels), not at once.
class GameStateActions {
public:
    using Action = std::function<void(BaseGameState&)>;

    static void AddStartAction(const engine::TypeInfo& stateType, Action action);
    static void AddStopAction(const engine::TypeInfo& stateType, Action action);
    /// Returns true, for use in static initialisers.
    template <class State>
    static bool OnStart(Action action) {
        AddStartAction(State::StaticType(), std::move(action));
        return true;
    }
    template <class State>
    static bool OnStop(Action action) {
        AddStopAction(State::StaticType(), std::move(action));
        return true;
    }

    /// Runs the actions registered for the state's runtime type; an action that raises is logged
    /// as an exception and the next one runs.
    static void RunStart(BaseGameState& state);
    static void RunStop(BaseGameState& state);
    static size_t StartActionCount(const engine::TypeInfo& stateType);
    static size_t StopActionCount(const engine::TypeInfo& stateType);
};

}  // namespace Pellora::Systems::GameStates
