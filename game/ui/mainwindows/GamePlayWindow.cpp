/*
 * The window waits one frame to appear and one to disappear, and plays no animation of its own for
 * either.
 */
#include "game/ui/mainwindows/GamePlayWindow.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::GamePlayWindow)

namespace Pellora::Systems::Windows::MainUIWindows {

engine::Routine GamePlayWindow::AppearProgress() { co_await engine::Wait::NextFrame(); }
engine::Routine GamePlayWindow::DisappearProgress() { co_await engine::Wait::NextFrame(); }

}  // namespace Pellora::Systems::Windows::MainUIWindows
