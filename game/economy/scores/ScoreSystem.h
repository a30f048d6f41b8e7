#pragma once
#include <memory>

#include "engine/core/Fresh.h"
#include "game/economy/scores/SavedScores.h"
#include "game/economy/scores/Scores.h"
#include "game/framework/BaseSystem.h"

namespace Pellora::Systems::Scores {

// A running score for the life of the service, the value before the last change, and the saved
// record of the last final and the best score. Every change is announced with a snapshot.
class ScoreSystem : public BaseSystem<ScoreSystem> {
    ENGINE_OBJECT(ScoreSystem, BaseSystem<ScoreSystem>, "Pellora.Systems.Scores.ScoreSystem")
public:
    static constexpr const char* kSaveKey = "Orvo.Score.Scores";

    ScoreSystem() = default;

    void DescribeSaved(SavedFields& f) override;

    /// Adds to the running score (which stays at 0 or above) and announces it; a new best too.
    void Add(int amount);
    /// Clears everything, the saved best score included, and announces it.
    void Reset();

    double CurrentScore() const { return currentScore; }
    void SetCurrentScore(double value);
    double PreviousScore() const { return previousScore; }
    void SetPreviousScore(double value) { previousScore = value; }
    const SavedScores& Saved() const { return *savedScores; }
    Scores Snapshot() const;

private:
    engine::Fresh<double> currentScore;
    engine::Fresh<double> previousScore;
    engine::Fresh<std::shared_ptr<SavedScores>, &engine::NewShared<SavedScores>> savedScores;
};

}  // namespace Pellora::Systems::Scores
