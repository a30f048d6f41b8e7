/*
 * Builds a column of panels downwards and extends it when the level score asks for more. The size
 * of spawnedObjects is the shared state: it gives the next panel's place and score as well as the
 * lowest score so far. Start makes the first panels, ReserveForLevel prepares room for the rest,
 * and OnReachedLevelEnd adds them through SpawnPanel.
 */
#include "game/gameplay/levelend/LevelEndPlatformController.h"

#include <algorithm>
#include <limits>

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
    EventManager::RegisterHandler(HandlerOf<&LevelEndPlatformController::OnReachedLevelEnd>(this));
}

void LevelEndPlatformController::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&LevelEndPlatformController::OnReachedLevelEnd>(this));
}

// Stops at the first panel that fails, so a missing setting is logged once and not once per panel.
// A count of zero or less makes none.
void LevelEndPlatformController::Start() {
    for (int i = 0; i < startingPanelCount; ++i)
        if (!SpawnPanel()) return;
}

// Computed from the panel count, so 5 panels at a step of 10 give 50. It is 0 while there are no
// panels or no gameSettings.
int LevelEndPlatformController::currentHighestScore() const {
    long long score = static_cast<long long>(spawnedObjects.size()) *
                      (gameSettings ? gameSettings->LevelEndScorePerPlatform() : 0);
    return static_cast<int>(std::min<long long>(score, std::numeric_limits<int>::max()));
}

void LevelEndPlatformController::ReserveForLevel(int mostPieces) {
    if (!gameSettings || gameSettings->LevelEndScorePerPlatform() < 1) return;
    // The finish adds panels until the lowest scores above the level score.
    long long best = static_cast<long long>(std::max(mostPieces, 0)) * std::max(gameSettings->ScorePerHairStack(), 0);
    // With 20 pieces at 10 points and a step of 10, best is 200 and 21 panels are needed, because
    // the lowest has to show 210. This must agree with the loop in OnReachedLevelEnd.
    long long panels = std::min<long long>(best / gameSettings->LevelEndScorePerPlatform() + 1, kMaxPanels);
    // Panels that already stand count towards the need, so only the difference is reserved.
    long long missing = panels - static_cast<long long>(spawnedObjects.size());
    if (missing <= 0) return;
    Reserve(scorePanelTemplate.get(), static_cast<size_t>(missing));
    LevelEndScorePanel::ReserveHandlers(static_cast<size_t>(missing));
    if (scorePanelParent)
        scorePanelParent->ReserveChildren(static_cast<size_t>(scorePanelParent->childCount()) + static_cast<size_t>(missing));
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
    // Taken before the spawn, so the first panel has k = 0 and sits at the top with a score of one
    // step. With a step of 10 and a height of 2, the third has k = 2, shows 30 and hangs 4 below
    // the top.
    int k = static_cast<int>(spawnedObjects.size());
    LevelEndScorePanel* panel = Spawn(scorePanelTemplate.get(), scorePanelParent.get(), false);
    if (!panel) return nullptr;
    panel->SetScore((k + 1) * gameSettings->LevelEndScorePerPlatform());
    panel->transform()->SetPosition({top.x, top.y - gameSettings->LevelEndScorePanelHeight() * static_cast<float>(k), top.z});
    return panel;
}

void LevelEndPlatformController::OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e) {
    // Equality adds one more panel: with 3 panels at a step of 10, a score of 30 brings a fourth
    // that shows 40, and the loop ends.
    while (e.LevelScore >= currentHighestScore()) {
        // A tower as tall as any tuning in range can ask for, and no taller: each panel is an object.
        if (spawnedObjects.size() >= kMaxPanels) {
            engine::Log::Warningf("LevelEndPlatformController on '{}': the score {} needs more than {} panels of {}; "
                                  "the tower stops at {}",
                                  gameObject()->name(), e.LevelScore, kMaxPanels,
                                  gameSettings ? gameSettings->LevelEndScorePerPlatform() : 0, kMaxPanels);
            return;
        }
        LevelEndScorePanel* panel = SpawnPanel();
        // A failed spawn leaves the highest score where it was, so going on could repeat the loop
        // without end.
        if (!panel) return;
        // Registered during this very delivery, the new panel would not hear it: hand it over, so
        // the panel that matches the player's count can grow at the win.
        panel->OnReachedLevelEnd(e);
    }
}

}  // namespace Pellora::GamePlay
