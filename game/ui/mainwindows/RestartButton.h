#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"

namespace Pellora::Systems::Levels {
class LevelSystem;
namespace Events {
class LevelLoadedEvent;
}
}  // namespace Pellora::Systems::Levels
namespace Pellora::GamePlay::Events {
class ReachedLevelEndEvent;
}

namespace Pellora::Systems::Windows::MainUIWindows {

/// Reloads the current level on its first tap while enabled. From the level end until the next
/// level has loaded it does nothing: a tap must not throw away a win that is being scored.
class RestartButton : public engine::Component {
    ENGINE_OBJECT(RestartButton, engine::Component, "Pellora.Systems.Windows.MainUIWindows.RestartButton")
public:
    RestartButton() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void _RestartLevel();
    bool CanRestart() const { return canRestart && !levelEnded; }

private:
    void OnReachedLevelEnd(const GamePlay::Events::ReachedLevelEndEvent& e);
    void OnLevelLoaded(const Levels::Events::LevelLoadedEvent& e);
    void SetLevelEnded(bool ended);

    engine::Fresh<engine::Ref<Levels::LevelSystem>> _levelSystem;
    engine::Fresh<bool, true> canRestart;
    engine::Fresh<bool> levelEnded;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
