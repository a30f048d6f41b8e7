/*
 * Updates the running score, copies it into the saved record and then sends events, so receivers
 * see the finished change.
 */
#include "game/economy/scores/ScoreSystem.h"

#include <algorithm>

#include "game/framework/EventManager.h"
#include "game/framework/SavedFields.h"
#include "game/framework/events/ScoreEvents.h"

ENGINE_REGISTER(Pellora::Systems::Scores::ScoreSystem)

namespace Pellora::Systems::Scores {

void ScoreSystem::DescribeSaved(SavedFields& f) { f(kSaveKey, savedScores); }

// Negative values are raised to 0: at a score of 5, Add(-8) leaves 0, with 5 as the previous
// score.
void ScoreSystem::SetCurrentScore(double value) { currentScore = std::max(value, 0.0); }

Scores ScoreSystem::Snapshot() const {
    return Scores(currentScore, previousScore, savedScores->FinalScore, savedScores->BestScore);
}

void ScoreSystem::Add(int amount) {
    // Taken before the record changes, since savedScores->Add raises BestScore itself: with a best
    // of 50 and a new score of 60, a later comparison would be 60 > 60.
    double bestBefore = savedScores->BestScore;
    previousScore = currentScore;
    SetCurrentScore(currentScore + amount);
    savedScores->Add(currentScore);
    Scores snapshot = Snapshot();
    EventManager::Send(Events::ScoreAddedEvent::Create(snapshot));
    if (savedScores->FinalScore > bestBefore) EventManager::Send(Events::ScoreNewBestEvent::Create(snapshot));
}

void ScoreSystem::Reset() {
    currentScore = 0;
    previousScore = 0;
    savedScores->Reset();
    EventManager::Send(Events::ScoreResetEvent::Create());
}

}  // namespace Pellora::Systems::Scores
