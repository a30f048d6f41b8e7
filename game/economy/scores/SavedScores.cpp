/*
 * Holds the last and the best score as two described fields.
 */
#include "game/economy/scores/SavedScores.h"

#include <algorithm>

ENGINE_REGISTER(Pellora::Systems::Scores::SavedScores)

namespace Pellora::Systems::Scores {

void SavedScores::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("FinalScore", FinalScore);
    v("BestScore", BestScore);
}

void SavedScores::Add(double currentScore) {
    FinalScore = currentScore;
    // With a best of 50, adding 30 sets the final score to 30 and leaves the best at 50.
    BestScore = std::max(BestScore, currentScore);
}

void SavedScores::Reset() {
    FinalScore = 0;
    BestScore = 0;
}

}  // namespace Pellora::Systems::Scores
