#include "game/gameplay/GameSettings.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/content/FieldJson.h"
#include "engine/core/Error.h"

ENGINE_REGISTER(Pellora::GamePlay::GameSettings)

namespace Pellora::GamePlay {

void GameSettings::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("runSpeed", runSpeed);
    v("slideSpeed", slideSpeed);
    v("singleStackHeight", singleStackHeight);
    v("hairDropDuration", hairDropDuration);
    v("hairStackRotateFactor", hairStackRotateFactor);
    v("hairStackScaleFactor", hairStackScaleFactor);
    v("hairDropScaleFactor", hairDropScaleFactor);
    v("hairDropOffset", hairDropOffset);
    v("playerModelHopFactor", playerModelHopFactor);
    v("horizontalObstacleShaveRate", horizontalObstacleShaveRate);
    v("scorePerHairStack", scorePerHairStack);
    v("playerCameraFollowZMax", playerCameraFollowZMax);
    v("playerCameraFollowZMin", playerCameraFollowZMin);
    v("levelEndRotateFactor", levelEndRotateFactor);
    v("levelEndScorePerPlatform", levelEndScorePerPlatform);
    v("levelEndScoreScale", levelEndScoreScale);
    v("levelEndScoreScaleDuration", levelEndScoreScaleDuration);
    v("levelEndScorePanelHeight", levelEndScorePanelHeight);
    v("levelEndDownDuration", levelEndDownDuration);
    v("levelEndDelay", levelEndDelay);
    v("levelEndDollyDuration", levelEndDollyDuration);
}

void GameSettings::OnValidate() {
    Super::OnValidate();
    const std::string file = contentPath().empty() ? std::string("GameSettings (made in code)") : contentPath();
    auto fail = [&](const char* field, const std::string& what) {
        throw engine::ContentError(engine::ContentMessage(file, std::string("/fields/") + field, what));
    };
    // The shave interval is 1 / rate.
    if (!(horizontalObstacleShaveRate > 0) || !std::isfinite(horizontalObstacleShaveRate))
        fail("horizontalObstacleShaveRate",
             fmt::format("must be a positive number of pieces per second, is {}", horizontalObstacleShaveRate));
    // The level-end panels are added until their score passes the level score.
    if (levelEndScorePerPlatform < 1)
        fail("levelEndScorePerPlatform", fmt::format("must be at least 1, is {}", levelEndScorePerPlatform));
    if (!std::isfinite(playerCameraFollowZMin) || playerCameraFollowZMin < 0)
        fail("playerCameraFollowZMin", fmt::format("must be a damping of 0 or more, is {}", playerCameraFollowZMin));
    if (!std::isfinite(playerCameraFollowZMax) || playerCameraFollowZMax < playerCameraFollowZMin)
        fail("playerCameraFollowZMax", fmt::format("must be at least playerCameraFollowZMin ({}), is {}",
                                                   playerCameraFollowZMin, playerCameraFollowZMax));
}

}  // namespace Pellora::GamePlay
