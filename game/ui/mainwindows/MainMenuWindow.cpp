/*
 * The menu waits one frame to appear and one to disappear, and plays no animation of its own for
 * either.
 */
#include "game/ui/mainwindows/MainMenuWindow.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::MainMenuWindow)

namespace Pellora::Systems::Windows::MainUIWindows {

engine::Routine MainMenuWindow::AppearProgress() { co_await engine::Wait::NextFrame(); }
engine::Routine MainMenuWindow::DisappearProgress() { co_await engine::Wait::NextFrame(); }

}  // namespace Pellora::Systems::Windows::MainUIWindows
