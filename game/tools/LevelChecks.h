#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/tools/ContentCheck.h"

namespace engine {
struct TypeInfo;
}
namespace Pellora::Systems::Levels {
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

    /// The level list minimum, the empty entries, and each level's controller class.
    static void CheckList(const std::string& file, const std::vector<std::shared_ptr<Systems::Levels::BaseLevel>>& levels,
                          const std::set<const engine::TypeInfo*>* serviceControllers, ValidationReport& report);
    static void CheckController(const Systems::Levels::BaseLevel& level, const std::string& file,
                                const std::set<const engine::TypeInfo*>* serviceControllers, ValidationReport& report);
};

}  // namespace Pellora::Tools
