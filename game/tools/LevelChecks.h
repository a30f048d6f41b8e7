#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/tools/ContentCheck.h"

namespace engine {
struct TypeInfo;
}
namespace engine {
class Content;
}
namespace Pellora::Systems::Levels {
class AllLevels;
class BaseLevel;
}

namespace Pellora::Tools {

// The level list the level service plays and every level on it: enough entries for the loop,
// a controller class that exists, suits the level and sits under the level service, for levels
// with a template (normal and bonus) the content checks of LevelContentCheck, and, when the
// content holds a game to play, every level played by the steering bot (LevelPlayCheck).
class LevelListCheck : public ContentCheck {
public:
    void Run(ValidationRun& run) override;

    /// The level list minimum, the empty entries, each level file (read from `content`, and held by
    /// the list afterwards) with the id the list records for it, and each level's controller class.
    static void CheckList(const std::string& file, Systems::Levels::AllLevels& list, engine::Content& content,
                          const std::set<const engine::TypeInfo*>* serviceControllers, ValidationReport& report);
    static void CheckController(const Systems::Levels::BaseLevel& level, const std::string& file,
                                const std::set<const engine::TypeInfo*>* serviceControllers, ValidationReport& report);
};

}  // namespace Pellora::Tools
