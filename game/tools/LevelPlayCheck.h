#pragma once
#include <string>

#include "game/tools/ContentCheck.h"

namespace Pellora::Tools {

class LevelPlaythrough;

// Plays every level of the game's level list headless with the steering bot, in a world that
// starts as the app does (the first scene of the build), and reports the level file of each
// level the bot fails, cannot finish or reaches the level end of without hair. The levels are
// played side by side, each worker in its own copy of the started game.
class LevelPlayCheck {
public:
    /// False when the content holds no game to play (the first build scene has no level or game
    /// state service): nothing was played and nothing reported.
    bool Run(ValidationRun& run);

private:
    static void PlayLevel(LevelPlaythrough& play, int index, const std::string& file, ValidationReport& report);
};

}  // namespace Pellora::Tools
