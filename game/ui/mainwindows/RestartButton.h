#pragma once
#include "engine/core/Component.h"

namespace Pellora::Systems::Levels {
class LevelSystem;
}

namespace Pellora::Systems::Windows::MainUIWindows {

/// Reloads the current level on its first tap while enabled.
class RestartButton : public engine::Component {
    ENGINE_OBJECT(RestartButton, engine::Component, "Pellora.Systems.Windows.MainUIWindows.RestartButton")
public:
    RestartButton() = default;
    RestartButton(const RestartButton& o) : engine::Component(o) {}
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void _RestartLevel();
    bool CanRestart() const { return canRestart; }

private:
    engine::Ref<Levels::LevelSystem> _levelSystem;
    bool canRestart = true;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
