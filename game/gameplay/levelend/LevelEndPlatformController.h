#pragma once
#include <memory>

#include "engine/core/Transform.h"
#include "game/gameplay/GameSettings.h"
#include "game/gameplay/levelend/LevelEndScorePanel.h"
#include "game/gameplay/pools/BaseInGamePoolController.h"

namespace Pellora::GamePlay::Events {
class ReachedLevelEndEvent;
}

namespace Pellora::GamePlay {

// Hangs the column of score panels below `scorePanelParent`, one panel height apart, panel k
// showing k × the score step. At the level end it adds panels until the lowest one scores above
// the level score. Its own enable handling replaces the pool controller's: it is not listed with
// the in-game pool service.
class LevelEndPlatformController
    : public Systems::InGamePoolSystem::BaseInGamePoolController<LevelEndScorePanel> {
    ENGINE_OBJECT(LevelEndPlatformController, Systems::InGamePoolSystem::BaseInGamePoolController<LevelEndScorePanel>,
                  "Pellora.GamePlay.LevelEndPlatformController")
public:
    /// The most panels one level end adds, whatever the score.
    static constexpr size_t kMaxPanels = 1000;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    /// The next panel down; null (with a logged error) when none could be made.
    LevelEndScorePanel* SpawnPanel();
    /// The lowest panel's score.
    int currentHighestScore() const;
    /// The panels the best finish with this many pieces needs are made ahead.
    void ReserveForLevel(int mostPieces);

    engine::Ref<LevelEndScorePanel> scorePanelTemplate;
    std::shared_ptr<GameSettings> gameSettings;
    /// The top of the column and the parent of the panels.
    engine::Ref<engine::Transform> scorePanelParent;
    int startingPanelCount = 0;

private:
    void OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e);
};

}  // namespace Pellora::GamePlay
