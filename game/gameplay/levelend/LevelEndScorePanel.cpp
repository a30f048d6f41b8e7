/*
 * Keeps a panel's own score beside the player's piece count and compares them when the game is
 * won. The platform sets the score through SetScore, and the level-end event supplies the count,
 * which has to come before the win. Only a match starts the growth tween.
 */
#include "game/gameplay/levelend/LevelEndScorePanel.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/gameplay/AuthoredEase.h"

ENGINE_REGISTER(Pellora::GamePlay::LevelEndScorePanel)

namespace Pellora::GamePlay {

using Systems::GameStates::Events::GameWonEvent;

void LevelEndScorePanel::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("scoreText", scoreText);
    v("scoreScaleCurve", scoreScaleCurve);
    v("gameSettings", gameSettings);
}

void LevelEndScorePanel::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&LevelEndScorePanel::OnReachedLevelEnd>(this));
    EventManager::RegisterHandler(HandlerOf<&LevelEndScorePanel::OnGameWon>(this));
}

// Each panel registers one handler for each of these two events in OnEnable, so a type added there
// needs its room here.
void LevelEndScorePanel::ReserveHandlers(size_t panels) {
    EventManager::ReserveHandlers<Events::ReachedLevelEndEvent>(panels);
    EventManager::ReserveHandlers<GameWonEvent>(panels);
}

void LevelEndScorePanel::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&LevelEndScorePanel::OnReachedLevelEnd>(this));
    EventManager::UnregisterHandler(HandlerOf<&LevelEndScorePanel::OnGameWon>(this));
}

void LevelEndScorePanel::SetScore(int newScore) {
    // Stored before the text check, so Score() is right even on a panel that cannot show it.
    score = newScore;
    if (!scoreText) {
        engine::Log::Warningf("LevelEndScorePanel on '{}' has no scoreText; score {} is not shown", gameObject()->name(),
                              score);
        return;
    }
    scoreText->text = fmt::format("{}", score);
}

void LevelEndScorePanel::ScaleText() {
    if (!scoreText || !gameSettings) return;
    // Scales the text's transform and leaves the panel itself at its size.
    engine::Tween grow = engine::TweenManager::Current().Scale(scoreText->transform(), gameSettings->LevelEndScoreScale(),
                                                               gameSettings->LevelEndScoreScaleDuration());
    AuthoredEase(grow, scoreScaleCurve);
}

void LevelEndScorePanel::OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e) { levelEndHairStack = e.HairStackCount; }

void LevelEndScorePanel::OnGameWon(const GameWonEvent&) {
    if (!gameSettings) {
        engine::Log::Errorf("LevelEndScorePanel on '{}' has no gameSettings", gameObject()->name());
        return;
    }
    // Matches by piece count and not by level score: with 3 pieces and a step of 10, the panel
    // showing 30 grows. With no pieces the product is 0, which no panel numbered from one step
    // upwards matches.
    if (score == levelEndHairStack * gameSettings->LevelEndScorePerPlatform()) ScaleText();
}

}  // namespace Pellora::GamePlay
