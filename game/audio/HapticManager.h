#pragma once
#include "engine/core/Component.h"

namespace Pellora::Systems::GameStates::Events {
class GameWonEvent;
class GameFailedEvent;
}  // namespace Pellora::Systems::GameStates::Events

namespace Pellora::Systems::Vibration {

/// Hears the end of a level while enabled; no haptic is played for it.
class HapticManager : public engine::Component {
    ENGINE_OBJECT(HapticManager, engine::Component, "Pellora.Systems.Vibration.HapticManager")
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameWon(const GameStates::Events::GameWonEvent& e);
    void OnGameFailed(const GameStates::Events::GameFailedEvent& e);
};

}  // namespace Pellora::Systems::Vibration
