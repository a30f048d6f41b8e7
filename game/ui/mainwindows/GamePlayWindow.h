#pragma once
#include "game/ui/windows/BaseWindow.h"

namespace Pellora::Systems::Windows::MainUIWindows {

/// The in-play HUD; its width scales the player's drags.
class GamePlayWindow : public BaseWindow {
    ENGINE_OBJECT(GamePlayWindow, BaseWindow, "Pellora.Systems.Windows.MainUIWindows.GamePlayWindow")
protected:
    engine::Routine AppearProgress() override;
    engine::Routine DisappearProgress() override;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
