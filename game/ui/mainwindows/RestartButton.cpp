#include "game/ui/mainwindows/RestartButton.h"

#include "game/flow/levels/LevelSystem.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::RestartButton)

namespace Pellora::Systems::Windows::MainUIWindows {

void RestartButton::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v.Method<&RestartButton::_RestartLevel>("_RestartLevel");
}

void RestartButton::OnEnable() { canRestart = true; }
void RestartButton::OnDisable() { canRestart = false; }

void RestartButton::_RestartLevel() {
    if (!canRestart) return;
    canRestart = false;
    if (!_levelSystem) _levelSystem = Orvo::GetSystem<Levels::LevelSystem>();
    _levelSystem->ConfigureAndLoadLevel();
}

}  // namespace Pellora::Systems::Windows::MainUIWindows
