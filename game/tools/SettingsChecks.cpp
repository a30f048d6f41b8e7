#include "game/tools/SettingsChecks.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/TypeInfo.h"
#include "game/gameplay/GameSettings.h"
#include "game/tools/ValidationWorld.h"

namespace Pellora::Tools {

using GamePlay::GameSettings;

void GameSettingsCheck::Check(const GameSettings& s, const std::string& file, ValidationReport& report) {
    auto add = [&](const char* field, const std::string& what) {
        report.Add(file, std::string("/fields/") + field, what);
    };
    if (!(s.HorizontalObstacleShaveRate() > 0) || !std::isfinite(s.HorizontalObstacleShaveRate()))
        add("horizontalObstacleShaveRate",
            fmt::format("must be positive (the shave interval is 1 / rate), is {}",
                        s.HorizontalObstacleShaveRate()));
    if (s.LevelEndScorePerPlatform() < 1)
        add("levelEndScorePerPlatform",
            fmt::format(
                "must be at least 1 (the level-end panels are added until they pass the level score), is {}",
                s.LevelEndScorePerPlatform()));
    if (s.PlayerCameraFollowZMin() > s.PlayerCameraFollowZMax())
        add("playerCameraFollowZMax", fmt::format("the follow damping range is empty: min {} > max {}",
                                                  s.PlayerCameraFollowZMin(), s.PlayerCameraFollowZMax()));
    if (!(s.RunSpeed() > 0))
        add("runSpeed", fmt::format("must be positive or no level end is ever reached, is {}", s.RunSpeed()));
    // Scoring that loads but cannot work as meant: the designer is told, the game plays it as authored.
    // The braid goes down to the panel of the piece count, which shows pieces x the panel step, so
    // the panel it reaches shows the level's score only when a piece scores one panel step.
    const long long perPiece = s.ScorePerHairStack(), step = s.LevelEndScorePerPlatform();
    if (perPiece == 0) {
        report.Warn(file, "/fields/scorePerHairStack",
                    "is 0: every piece scores nothing, so each level ends at score 0 and no panel grows");
    } else if (step >= 1 && perPiece != step) {
        constexpr long long kPieces = 8;
        // Panels are added until the lowest one passes the score.
        const long long panelsForTheScore = kPieces * perPiece / step + 1;
        std::string where = panelsForTheScore < kPieces
                                ? fmt::format(", below the {} panels a score of {} needs", panelsForTheScore,
                                              kPieces * perPiece)
                                : std::string();
        report.Warn(
            file, "/fields/scorePerHairStack",
            fmt::format("{} is not the panel step levelEndScorePerPlatform ({}): the braid goes down to the "
                        "panel of the piece count, which shows pieces x {}, not the level score pieces x {}: "
                        "{} pieces score {}, and the braid stops at the panel showing {}{}",
                        perPiece, step, step, perPiece, kPieces, kPieces * perPiece, kPieces * step, where));
    }
    if (!(s.LevelEndScorePanelHeight() > 0))
        add("levelEndScorePanelHeight",
            fmt::format("must be positive or the level-end panels hang in one place, is {}",
                        s.LevelEndScorePanelHeight()));
}

void GameSettingsCheck::Run(ValidationRun& run) {
    for (const ContentFile& file : run.files) {
        if (file.kind != ContentFileKind::DataAsset) continue;
        const engine::TypeInfo* type = engine::TypeRegistry::Find(file.declaredType);
        if (!type || !type->IsA(GameSettings::StaticType())) continue;
        ValidationWorld vw(run.contentDir, run.report, file.path);
        // A load refused by the asset's own checks is reported by the load check already.
        std::shared_ptr<GameSettings> settings;
        {
            auto asset = vw.content().LoadAsset(file.path, GameSettings::StaticType());
            settings = std::static_pointer_cast<GameSettings>(asset);
        }
        vw.Flush();
        if (settings) Check(*settings, file.path, run.report);
    }
}

}  // namespace Pellora::Tools
