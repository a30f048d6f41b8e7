#pragma once
#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"

namespace Pellora::Systems::GameStates {

// One stage of a level attempt, authored as a shared data asset: the state machine starts and
// stops it, and it announces its start on the event bus before doing its own start work. The
// active flag lives on the asset, so it lasts as long as the asset is loaded.
class BaseGameState : public engine::DataAsset {
    ENGINE_OBJECT(BaseGameState, engine::DataAsset, "Pellora.Systems.GameStates.BaseGameState")
public:
    void Describe(engine::FieldVisitor& v) override;

    /// Seconds of game time the machine waits before it leaves this state; 0 or less: none.
    float DelayForNextState() const { return delayForNextState; }
    bool IsStateActive() const { return isStateActive; }

    /// Marks the state active, sends its event, then runs its own start work.
    void StartState();
    /// Marks the state inactive, then runs its own stop work.
    void StopState();

    virtual void InvokeStateStartEvent() = 0;
    /// The actions other rooms added for this state type (GameStateActions).
    virtual void OnStateStart();
    virtual void OnStateStop();

    float delayForNextState = 0;

protected:
    bool isStateActive = false;
};

}  // namespace Pellora::Systems::GameStates
