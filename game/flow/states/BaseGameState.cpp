/*
 * Starting and stopping both flip the active flag before any other work; the default work runs the
 * actions registered for the state's exact type.
 */
#include "game/flow/states/BaseGameState.h"

#include "game/flow/states/GameStateActions.h"

namespace Pellora::Systems::GameStates {

ENGINE_REGISTER(BaseGameState)

void BaseGameState::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("delayForNextState", delayForNextState);
}

void BaseGameState::StartState() {
    isStateActive = true;
    InvokeStateStartEvent();
    OnStateStart();
}

void BaseGameState::StopState() {
    // Cleared first, so moves requested through MoveToState by the stop work are dropped.
    isStateActive = false;
    OnStateStop();
}

void BaseGameState::OnStateStart() { GameStateActions::RunStart(*this); }

void BaseGameState::OnStateStop() { GameStateActions::RunStop(*this); }

}  // namespace Pellora::Systems::GameStates
