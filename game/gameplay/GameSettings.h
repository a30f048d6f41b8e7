#pragma once
#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"

namespace Pellora::GamePlay {

// The runner's one tuning asset, shared by every gameplay component that holds it. Nothing
// writes to it at run time and nothing caches its values, so an edited asset shows at the next
// use. Loading refuses values that other code divides by or loops on.
class GameSettings : public engine::DataAsset {
    ENGINE_OBJECT(GameSettings, engine::DataAsset, "Pellora.GamePlay.GameSettings")
public:
    void Describe(engine::FieldVisitor& v) override;
    /// Raises engine::ContentError naming the file and the field when an invariant is broken.
    void OnValidate() override;

    /// World units per second.
    float RunSpeed() const { return runSpeed; }
    float SlideSpeed() const { return slideSpeed; }
    /// World units: the spacing of pieces in the column.
    float SingleStackHeight() const { return singleStackHeight; }
    /// Seconds.
    float HairDropDuration() const { return hairDropDuration; }
    /// Degrees per index.
    float HairStackRotateFactor() const { return hairStackRotateFactor; }
    float HairStackScaleFactor() const { return hairStackScaleFactor; }
    float HairDropScaleFactor() const { return hairDropScaleFactor; }
    float HairDropOffset() const { return hairDropOffset; }
    float PlayerModelHopFactor() const { return playerModelHopFactor; }
    /// Pieces per second; always positive.
    float HorizontalObstacleShaveRate() const { return horizontalObstacleShaveRate; }
    int ScorePerHairStack() const { return scorePerHairStack; }
    float PlayerCameraFollowZMax() const { return playerCameraFollowZMax; }
    float PlayerCameraFollowZMin() const { return playerCameraFollowZMin; }
    /// Whole turns.
    float LevelEndRotateFactor() const { return levelEndRotateFactor; }
    /// At least 1.
    int LevelEndScorePerPlatform() const { return levelEndScorePerPlatform; }
    float LevelEndScoreScale() const { return levelEndScoreScale; }
    float LevelEndScoreScaleDuration() const { return levelEndScoreScaleDuration; }
    float LevelEndScorePanelHeight() const { return levelEndScorePanelHeight; }
    float LevelEndDownDuration() const { return levelEndDownDuration; }
    float LevelEndDelay() const { return levelEndDelay; }
    float LevelEndDollyDuration() const { return levelEndDollyDuration; }

    float runSpeed = 0;
    float slideSpeed = 0;
    float singleStackHeight = 0;
    float hairDropDuration = 0;
    float hairStackRotateFactor = 0;
    float hairStackScaleFactor = 0;
    float hairDropScaleFactor = 0;
    float hairDropOffset = 0;
    float playerModelHopFactor = 0;
    float horizontalObstacleShaveRate = 0;
    int scorePerHairStack = 0;
    float playerCameraFollowZMax = 0;
    float playerCameraFollowZMin = 0;
    float levelEndRotateFactor = 0;
    int levelEndScorePerPlatform = 0;
    float levelEndScoreScale = 0;
    float levelEndScoreScaleDuration = 0;
    float levelEndScorePanelHeight = 0;
    float levelEndDownDuration = 0;
    float levelEndDelay = 0;
    float levelEndDollyDuration = 0;
};

}  // namespace Pellora::GamePlay
