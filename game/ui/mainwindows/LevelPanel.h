#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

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

/// Writes "Level N" (the highest level number reached) into its label whenever a level loads
/// while it is enabled; the bonus level reads "Bonus Level", and a level started out of the
/// progression's order (by its id) shows its own number. From the level end until the next level
/// has loaded the label is hidden, as it would stand over the finish.
class LevelPanel : public engine::Component {
    ENGINE_OBJECT(LevelPanel, engine::Component, "Pellora.Systems.Windows.MainUIWindows.LevelPanel")
public:
    LevelPanel() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::Text> levelText;
    /// Optional: what the label stands on; hidden with it.
    engine::Ref<engine::Graphic> backing;

    static constexpr const char* BONUS_LEVEL_TEXT = "Bonus Level";

private:
    void OnLevelLoaded(const Levels::Events::LevelLoadedEvent& e);
    void OnReachedLevelEnd(const GamePlay::Events::ReachedLevelEndEvent& e);
    void SetShown(bool shown);

    engine::Fresh<engine::Ref<Levels::LevelSystem>> _levelSystem;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
