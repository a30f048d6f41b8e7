#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameSettings.h"

namespace Pellora::Systems::GameStates::Events {
class GameWonEvent;
}
namespace Pellora::GamePlay::Events {
class ReachedLevelEndEvent;
}

namespace Pellora::GamePlay {

/// One numbered panel of the level-end column; at the win the panel whose score is the player's
/// grows.
class LevelEndScorePanel : public engine::Component {
    ENGINE_OBJECT(LevelEndScorePanel, engine::Component, "Pellora.GamePlay.LevelEndScorePanel")
public:
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    /// Room for the handlers of this many panels made ahead, so that their enables at the finish
    /// allocate nothing.
    static void ReserveHandlers(size_t panels);
    void OnDisable() override;

    /// Shows the score in decimal.
    void SetScore(int newScore);
    void ScaleText();
    /// Remembers the column's size at the level end. Also called by the platform for a panel it
    /// spawned while the event was being delivered, which the bus does not reach.
    void OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e);

    int Score() const { return score; }
    int LevelEndHairStack() const { return levelEndHairStack; }

    engine::Ref<engine::Text> scoreText;
    engine::AnimationCurve scoreScaleCurve;
    std::shared_ptr<GameSettings> gameSettings;

private:
    void OnGameWon(const Systems::GameStates::Events::GameWonEvent& e);

    int score = 0;
    int levelEndHairStack = 0;
};

}  // namespace Pellora::GamePlay
