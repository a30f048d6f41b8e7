/*
 * Carries score values by copy, so a receiver keeps the numbers as they were when the service
 * moves on.
 */
#pragma once

namespace Pellora::Systems::Scores {

/// The four numbers of the score service at one moment.
struct Scores {
    double currentScore = 0;
    double previousScore = 0;
    double finalScore = 0;
    double bestScore = 0;

    Scores() = default;
    // The parameters share one type, so a swapped pair still compiles; the order is current,
    // previous, final, best.
    Scores(double current, double previous, double final, double best)
        : currentScore(current), previousScore(previous), finalScore(final), bestScore(best) {}

    double CurrentScore() const { return currentScore; }
    double PreviousScore() const { return previousScore; }
    double FinalScore() const { return finalScore; }
    double BestScore() const { return bestScore; }
};

}  // namespace Pellora::Systems::Scores
