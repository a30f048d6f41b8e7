#pragma once
#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace Pellora::Systems::Scores {

/// The saved record of the score service: one value in the save data.
class SavedScores : public engine::Object {
    ENGINE_OBJECT(SavedScores, engine::Object, "Pellora.Systems.Scores.SavedScores")
public:
    void Describe(engine::FieldVisitor& v) override;

    /// The final score becomes `currentScore`; the best keeps the larger of the two.
    void Add(double currentScore);
    void Reset();

    /// The score after the last addition.
    double FinalScore = 0;
    /// The highest final score since the last reset.
    double BestScore = 0;
};

}  // namespace Pellora::Systems::Scores
