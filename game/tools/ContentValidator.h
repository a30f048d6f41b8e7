#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/tools/ContentCheck.h"
#include "game/tools/ValidationReport.h"

namespace Pellora::Tools {

// Loads every file of a content folder and checks what the code relies on. The default checks:
// every file loads as what it is (FileLoadCheck), build.json names existing scenes
// (BuildListCheck), the tuning invariants (GameSettingsCheck), the level list, each level's
// content and, when the content holds a playable game, each level played by the steering bot
// (LevelListCheck). More families join with AddCheck.
//
// Scenes hold services that read and write saves: a run keeps them in a temporary data folder.
class ContentValidator {
public:
    explicit ContentValidator(std::string contentDir);

    void AddCheck(std::unique_ptr<ContentCheck> check) { checks_.push_back(std::move(check)); }
    /// Runs every check once.
    const ValidationReport& Run();
    const ValidationReport& report() const { return report_; }

private:
    std::string contentDir_;
    std::vector<std::unique_ptr<ContentCheck>> checks_;
    ValidationReport report_;
};

/// `pellora --validate-content`: prints one line per problem and a summary to `out`; the exit
/// code is 0 when the content is clean and 1 otherwise. The engine's stderr log stays off from
/// the call on: the lines printed here are the report.
int RunContentValidation(const std::string& contentDir, std::ostream& out);

}  // namespace Pellora::Tools
