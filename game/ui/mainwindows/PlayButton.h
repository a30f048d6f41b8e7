#pragma once
#include "engine/core/Component.h"

namespace Pellora::Systems::Windows::MainUIWindows {

/// Loads the current level on its first tap after each enable.
class PlayButton : public engine::Component {
    ENGINE_OBJECT(PlayButton, engine::Component, "Pellora.Systems.Windows.MainUIWindows.PlayButton")
public:
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void _StartFirstLevel();
    bool CanEnter() const { return canEnter; }

private:
    bool canEnter = true;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
