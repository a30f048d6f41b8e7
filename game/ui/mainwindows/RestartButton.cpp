#include "game/ui/mainwindows/RestartButton.h"

#include "game/flow/levels/LevelSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/LevelEvents.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::RestartButton)

namespace Pellora::Systems::Windows::MainUIWindows {

void RestartButton::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v.Method<&RestartButton::_RestartLevel>("_RestartLevel");
}

// A button enabled again belongs to a level that is ready (its window shows with the playing state).
void RestartButton::OnEnable() {
    canRestart = true;
    levelEnded = false;
    EventManager::RegisterHandler(Handler(this, &RestartButton::OnReachedLevelEnd));
    EventManager::RegisterHandler(Handler(this, &RestartButton::OnLevelLoaded));
}

void RestartButton::OnDisable() {
    canRestart = false;
    EventManager::UnregisterHandler(Handler(this, &RestartButton::OnReachedLevelEnd));
    EventManager::UnregisterHandler(Handler(this, &RestartButton::OnLevelLoaded));
}

void RestartButton::OnReachedLevelEnd(const GamePlay::Events::ReachedLevelEndEvent&) {
    levelEnded = true;
}
void RestartButton::OnLevelLoaded(const Levels::Events::LevelLoadedEvent&) {
    levelEnded = false;
}

void RestartButton::_RestartLevel() {
    if (!canRestart || levelEnded) return;
    canRestart = false;
    if (!_levelSystem) _levelSystem = Orvo::GetSystem<Levels::LevelSystem>();
    _levelSystem->ConfigureAndLoadLevel();
}

}  // namespace Pellora::Systems::Windows::MainUIWindows
