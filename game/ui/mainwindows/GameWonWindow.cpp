/*
 * Next raises the window's blocker and then makes the same level system call as Retry on the
 * failed window, so the choice of level rests with that system. Appearing and disappearing each
 * wait one frame.
 */
#include "game/ui/mainwindows/GameWonWindow.h"

#include "game/flow/levels/LevelSystem.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::GameWonWindow)

namespace Pellora::Systems::Windows::MainUIWindows {

void GameWonWindow::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v.Method<&GameWonWindow::_NextButton>("_NextButton");
}

void GameWonWindow::_NextButton() {
    SetActiveBlocker(true);
    Orvo::GetSystem<Levels::LevelSystem>()->ConfigureAndLoadLevel();
}

engine::Routine GameWonWindow::AppearProgress() { co_await engine::Wait::NextFrame(); }
engine::Routine GameWonWindow::DisappearProgress() { co_await engine::Wait::NextFrame(); }

}  // namespace Pellora::Systems::Windows::MainUIWindows
