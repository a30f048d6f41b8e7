/*
 * Writes the state pointer held by each event into an EventFields visitor, for events that carry
 * one. The first three use the state's own type name as the label.
 */
#include "game/framework/events/GameStateEvents.h"

#include "game/flow/states/GameStates.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::Systems::GameStates::Events {

void GameInitialEvent::DescribeFields(EventFields& f) const { f.Object("GameInitialState", gameInitialState_); }
void GameReadyEvent::DescribeFields(EventFields& f) const { f.Object("GameReadyState", gameReadyState_); }
void GamePlayingEvent::DescribeFields(EventFields& f) const { f.Object("GamePlayingState", gamePlayingState_); }
// Paused, won and failed share the label "GameState", so the label alone does not tell them apart.
void GamePausedEvent::DescribeFields(EventFields& f) const { f.Object("GameState", gameState_); }
void GameWonEvent::DescribeFields(EventFields& f) const { f.Object("GameState", gameState_); }
void GameFailedEvent::DescribeFields(EventFields& f) const { f.Object("GameState", gameState_); }

}  // namespace Pellora::Systems::GameStates::Events
