#include "game/audio/HapticManager.h"

#include "game/framework/EventManager.h"
#include "game/framework/events/GameStateEvents.h"

ENGINE_REGISTER(Pellora::Systems::Vibration::HapticManager)

namespace Pellora::Systems::Vibration {

using GameStates::Events::GameFailedEvent;
using GameStates::Events::GameWonEvent;

void HapticManager::OnEnable() {
    EventManager::RegisterHandler(Handler(this, &HapticManager::OnGameWon));
    EventManager::RegisterHandler(Handler(this, &HapticManager::OnGameFailed));
}

void HapticManager::OnDisable() {
    EventManager::UnregisterHandler(Handler(this, &HapticManager::OnGameWon));
    EventManager::UnregisterHandler(Handler(this, &HapticManager::OnGameFailed));
}

void HapticManager::OnGameWon(const GameWonEvent&) {}
void HapticManager::OnGameFailed(const GameFailedEvent&) {}

}  // namespace Pellora::Systems::Vibration
