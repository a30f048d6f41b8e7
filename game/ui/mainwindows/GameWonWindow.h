#pragma once
#include "game/ui/windows/BaseWindow.h"

namespace Pellora::Systems::Windows::MainUIWindows {

/// Shown when a level is won; Next loads the level the win advanced to.
class GameWonWindow : public BaseWindow {
    ENGINE_OBJECT(GameWonWindow, BaseWindow, "Pellora.Systems.Windows.MainUIWindows.GameWonWindow")
public:
    void Describe(engine::FieldVisitor& v) override;
    /// Raises the blocker first: one tap, one load, until the window next finishes appearing.
    void _NextButton();

protected:
    engine::Routine AppearProgress() override;
    engine::Routine DisappearProgress() override;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
