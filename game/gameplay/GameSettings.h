#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"

namespace Pellora::GamePlay {

// The runner's one tuning asset, shared by every gameplay component that holds it. Nothing
// writes to it at run time and nothing caches its values, so an edited asset shows at the next
// use. Loading refuses values that other code divides by or loops on.
//
// With reloading on (development), the first use in a frame compares the file's modification
// time and size with those last seen and re-reads the file when either changed; an edit that
// does not load (bad JSON, an unknown or mistyped field, a broken invariant) is logged with the
// file and the JSON path, and the last good values stay.
class GameSettings : public engine::DataAsset {
    ENGINE_OBJECT(GameSettings, engine::DataAsset, "Pellora.GamePlay.GameSettings")
public:
    void Describe(engine::FieldVisitor& v) override;
    /// Raises engine::ContentError naming the file and the field when an invariant is broken.
    void OnValidate() override;
    /// Every value comes from the file: a field left out is an error, not a silent 0.
    bool EveryFieldRequired() const override { return true; }

    /// The values a field may take, both ends included; every field has one.
    struct Range {
        const char* field;
        double min, max;
        const char* unit;
    };
    static const std::vector<Range>& Ranges();

    /// Development only: re-read changed files at the next use (off: the values loaded stay).
    static void SetReloadOnChange(bool on) { reloadOnChange_ = on; }
    static bool ReloadOnChange() { return reloadOnChange_; }

    /// World units per second.
    float RunSpeed() const { return Live().runSpeed; }
    float SlideSpeed() const { return Live().slideSpeed; }
    /// World units: the spacing of pieces in the column.
    float SingleStackHeight() const { return Live().singleStackHeight; }
    /// Seconds.
    float HairDropDuration() const { return Live().hairDropDuration; }
    /// Degrees per index.
    float HairStackRotateFactor() const { return Live().hairStackRotateFactor; }
    float HairStackScaleFactor() const { return Live().hairStackScaleFactor; }
    float HairDropScaleFactor() const { return Live().hairDropScaleFactor; }
    float HairDropOffset() const { return Live().hairDropOffset; }
    float PlayerModelHopFactor() const { return Live().playerModelHopFactor; }
    /// Pieces per second; always positive.
    float HorizontalObstacleShaveRate() const { return Live().horizontalObstacleShaveRate; }
    int ScorePerHairStack() const { return Live().scorePerHairStack; }
    float PlayerCameraFollowZMax() const { return Live().playerCameraFollowZMax; }
    float PlayerCameraFollowZMin() const { return Live().playerCameraFollowZMin; }
    /// Whole turns.
    float LevelEndRotateFactor() const { return Live().levelEndRotateFactor; }
    /// At least 1.
    int LevelEndScorePerPlatform() const { return Live().levelEndScorePerPlatform; }
    float LevelEndScoreScale() const { return Live().levelEndScoreScale; }
    float LevelEndScoreScaleDuration() const { return Live().levelEndScoreScaleDuration; }
    float LevelEndScorePanelHeight() const { return Live().levelEndScorePanelHeight; }
    float LevelEndDownDuration() const { return Live().levelEndDownDuration; }
    float LevelEndDelay() const { return Live().levelEndDelay; }
    float LevelEndDollyDuration() const { return Live().levelEndDollyDuration; }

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

private:
    struct FileStamp {
        bool exists = false;
        long long modified = 0;
        std::uintmax_t size = 0;
        bool operator==(const FileStamp&) const = default;
    };

    const GameSettings& Live() const {
        if (reloadOnChange_) Refresh();
        return *this;
    }
    void Refresh() const;
    /// The file's fields replace the values when the whole file loads; false, logged, otherwise.
    bool Reload();
    void TakeValuesOf(GameSettings& fresh);
    /// Throws engine::ContentError naming `file` and the field.
    void CheckInvariants(const std::string& file) const;
    FileStamp StampOfFile() const;

    inline static bool reloadOnChange_ = false;
    // What the file looked like when it was last read; checked at most once per frame.
    mutable FileStamp stamp_;
    mutable std::filesystem::path file_;
    mutable bool stampKnown_ = false;
    mutable std::uint32_t checkedFrame_ = 0;
    mutable bool checkedOnce_ = false;
};

}  // namespace Pellora::GamePlay
