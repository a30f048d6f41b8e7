#include "game/gameplay/levelend/LevelEndPlatformController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"

ENGINE_REGISTER(Pellora::GamePlay::LevelEndPlatformController)

namespace Pellora::GamePlay {

void LevelEndPlatformController::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("scorePanelTemplate", scorePanelTemplate);
    v("gameSettings", gameSettings);
    v("scorePanelParent", scorePanelParent);
    v("startingPanelCount", startingPanelCount);
}

void LevelEndPlatformController::OnEnable() {
    EventManager::RegisterHandler(Handler(this, &LevelEndPlatformController::OnReachedLevelEnd));
}

void LevelEndPlatformController::OnDisable() {
    EventManager::UnregisterHandler(Handler(this, &LevelEndPlatformController::OnReachedLevelEnd));
}

void LevelEndPlatformController::Start() {
    for (int i = 0; i < startingPanelCount; ++i)
        if (!SpawnPanel()) return;
}

int LevelEndPlatformController::currentHighestScore() const {
    return static_cast<int>(spawnedObjects.size()) * (gameSettings ? gameSettings->LevelEndScorePerPlatform() : 0);
}

void LevelEndPlatformController::ReserveForLevel(int mostPieces) {
    if (!gameSettings || gameSettings->LevelEndScorePerPlatform() < 1) return;
    // The finish adds panels until the lowest scores above the level score.
    int best = std::max(mostPieces, 0) * gameSettings->ScorePerHairStack();
    int panels = best / gameSettings->LevelEndScorePerPlatform() + 1;
    Reserve(scorePanelTemplate.get(), static_cast<size_t>(std::max(panels - static_cast<int>(spawnedObjects.size()), 0)));
}

LevelEndScorePanel* LevelEndPlatformController::SpawnPanel() {
    if (!gameSettings || gameSettings->LevelEndScorePerPlatform() < 1 || !scorePanelParent) {
        engine::Log::Errorf("LevelEndPlatformController on '{}': {}; no panel is added", gameObject()->name(),
                            !gameSettings    ? "no gameSettings"
                            : !scorePanelParent ? "no scorePanelParent"
                                                : "the score step levelEndScorePerPlatform is below 1");
        return nullptr;
    }
    engine::Vector3 top = scorePanelParent->position();
    int k = static_cast<int>(spawnedObjects.size());
    LevelEndScorePanel* panel = Spawn(scorePanelTemplate.get(), scorePanelParent.get(), false);
    if (!panel) return nullptr;
    panel->SetScore((k + 1) * gameSettings->LevelEndScorePerPlatform());
    panel->transform()->SetPosition({top.x, top.y - gameSettings->LevelEndScorePanelHeight() * static_cast<float>(k), top.z});
    return panel;
}

void LevelEndPlatformController::OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e) {
    while (e.LevelScore >= currentHighestScore()) {
        LevelEndScorePanel* panel = SpawnPanel();
        if (!panel) return;
        // Registered during this very delivery, the new panel would not hear it: hand it over, so
        // the panel that matches the player's count can grow at the win.
        panel->OnReachedLevelEnd(e);
    }
}

}  // namespace Pellora::GamePlay
