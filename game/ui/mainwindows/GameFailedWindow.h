#pragma once
#include "game/ui/windows/BaseWindow.h"

namespace Pellora::Systems::Windows::MainUIWindows {

/// Shown when a level is failed; Retry loads the same level again.
class GameFailedWindow : public BaseWindow {
    ENGINE_OBJECT(GameFailedWindow, BaseWindow, "Pellora.Systems.Windows.MainUIWindows.GameFailedWindow")
public:
    void Describe(engine::FieldVisitor& v) override;
    /// Raises the blocker first: one tap, one load, until the window next finishes appearing.
    void _RetryButton();

protected:
    engine::Routine AppearProgress() override;
    engine::Routine DisappearProgress() override;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
