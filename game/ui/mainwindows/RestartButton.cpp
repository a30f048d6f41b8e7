#include "game/ui/mainwindows/RestartButton.h"

#include "engine/ui/CanvasGroup.h"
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
    SetLevelEnded(false);
    EventManager::RegisterHandler(HandlerOf<&RestartButton::OnReachedLevelEnd>(this));
    EventManager::RegisterHandler(HandlerOf<&RestartButton::OnLevelLoaded>(this));
}

void RestartButton::OnDisable() {
    canRestart = false;
    EventManager::UnregisterHandler(HandlerOf<&RestartButton::OnReachedLevelEnd>(this));
    EventManager::UnregisterHandler(HandlerOf<&RestartButton::OnLevelLoaded>(this));
}

void RestartButton::OnReachedLevelEnd(const GamePlay::Events::ReachedLevelEndEvent&) {
    SetLevelEnded(true);
}
void RestartButton::OnLevelLoaded(const Levels::Events::LevelLoadedEvent&) {
    SetLevelEnded(false);
}

// With a canvas group on its object the button also looks off, and lets taps through, while it
// does nothing.
void RestartButton::SetLevelEnded(bool ended) {
    levelEnded = ended;
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        group->alpha = ended ? 0.35f : 1.0f;
        group->blocksRaycasts = !ended;
        group->interactable = !ended;
    }
}

void RestartButton::_RestartLevel() {
    if (!canRestart || levelEnded) return;
    canRestart = false;
    if (!_levelSystem) _levelSystem = Orvo::GetSystem<Levels::LevelSystem>();
    _levelSystem->ConfigureAndLoadLevel();
}

}  // namespace Pellora::Systems::Windows::MainUIWindows
