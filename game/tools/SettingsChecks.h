#pragma once
#include "game/tools/ContentCheck.h"

namespace Pellora::GamePlay {
class GameSettings;
}

namespace Pellora::Tools {

// The tuning values the runner divides by, loops on or needs to move at all, in every
// GameSettings asset.
class GameSettingsCheck : public ContentCheck {
public:
    void Run(ValidationRun& run) override;
    static void Check(const GamePlay::GameSettings& settings, const std::string& file, ValidationReport& report);
};

}  // namespace Pellora::Tools
