/*
 * Ties two empty handlers to the won and failed events, for as long as the component is enabled.
 */
#include "game/audio/HapticManager.h"

#include "game/framework/EventManager.h"
#include "game/framework/events/GameStateEvents.h"

ENGINE_REGISTER(Pellora::Systems::Vibration::HapticManager)

namespace Pellora::Systems::Vibration {

using GameStates::Events::GameFailedEvent;
using GameStates::Events::GameWonEvent;

void HapticManager::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&HapticManager::OnGameWon>(this));
    EventManager::RegisterHandler(HandlerOf<&HapticManager::OnGameFailed>(this));
}

// Has to name the same handlers as OnEnable, since one left out would stay registered to a
// disabled component.
void HapticManager::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&HapticManager::OnGameWon>(this));
    EventManager::UnregisterHandler(HandlerOf<&HapticManager::OnGameFailed>(this));
}

void HapticManager::OnGameWon(const GameWonEvent&) {}
void HapticManager::OnGameFailed(const GameFailedEvent&) {}

}  // namespace Pellora::Systems::Vibration
