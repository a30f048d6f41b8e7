#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Pellora::Systems::Levels {
class LevelSystem;
namespace Events {
class LevelLoadedEvent;
}
}  // namespace Pellora::Systems::Levels

namespace Pellora::Systems::Windows::MainUIWindows {

/// Writes "Level N" (the highest level number reached) into its label whenever a level loads
/// while it is enabled.
class LevelPanel : public engine::Component {
    ENGINE_OBJECT(LevelPanel, engine::Component, "Pellora.Systems.Windows.MainUIWindows.LevelPanel")
public:
    LevelPanel() = default;
    LevelPanel(const LevelPanel& o) : engine::Component(o), levelText(o.levelText) {}
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::Text> levelText;

private:
    void OnLevelLoaded(const Levels::Events::LevelLoadedEvent& e);

    engine::Ref<Levels::LevelSystem> _levelSystem;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
