#pragma once
#include <string>

#include "game/tools/ContentCheck.h"

namespace Pellora::Tools {

// Plays every level of the game's level list headless with the steering bot, in a world that
// starts as the app does (the first scene of the build), and reports the level file of each
// level the bot fails, cannot finish or reaches the level end of without hair.
class LevelPlayCheck {
public:
    /// False when the content holds no game to play (the first build scene has no level or game
    /// state service): nothing was played and nothing reported.
    bool Run(ValidationRun& run);
};

}  // namespace Pellora::Tools
