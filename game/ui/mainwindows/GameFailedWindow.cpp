/*
 * Retry raises the window's blocker and then has the level system configure and load a level;
 * which level that is gets decided there, not here. Appearing and disappearing each wait one
 * frame, with no animation.
 */
#include "game/ui/mainwindows/GameFailedWindow.h"

#include "game/flow/levels/LevelSystem.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::GameFailedWindow)

namespace Pellora::Systems::Windows::MainUIWindows {

void GameFailedWindow::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v.Method<&GameFailedWindow::_RetryButton>("_RetryButton");
}

void GameFailedWindow::_RetryButton() {
    SetActiveBlocker(true);
    Orvo::GetSystem<Levels::LevelSystem>()->ConfigureAndLoadLevel();
}

engine::Routine GameFailedWindow::AppearProgress() { co_await engine::Wait::NextFrame(); }
engine::Routine GameFailedWindow::DisappearProgress() { co_await engine::Wait::NextFrame(); }

}  // namespace Pellora::Systems::Windows::MainUIWindows
