#pragma once
#include "game/ui/windows/BaseWindow.h"

namespace Pellora::Systems::Windows::MainUIWindows {

/// The main menu: shown while the game is in its initial state.
class MainMenuWindow : public BaseWindow {
    ENGINE_OBJECT(MainMenuWindow, BaseWindow, "Pellora.Systems.Windows.MainUIWindows.MainMenuWindow")
protected:
    engine::Routine AppearProgress() override;
    engine::Routine DisappearProgress() override;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
