/*
 * Checks a whole content folder and turns the findings into printed lines and an exit code.
 * RunContentValidation builds a validator, whose constructor queues the default checks, and Run
 * hands the same ValidationRun to each check in that order. They all write to report_, which the
 * printing code reads by reference while the validator is still in scope. Two failures end a run
 * before the first check: no content folder, and no scratch folder for saves.
 */
#include "game/tools/ContentValidator.h"

#include <stdlib.h>

#include <filesystem>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "game/tools/ContentFiles.h"
#include "game/tools/FileChecks.h"
#include "game/tools/LevelChecks.h"
#include "game/tools/SettingsChecks.h"

namespace fs = std::filesystem;

namespace Pellora::Tools {

namespace {
// While alive, the data folder is a fresh temporary one.
class ScratchDataFolder {
public:
    ScratchDataFolder() {
        // mkdtemp writes the folder's name over the six X's in place, so it needs a writable
        // buffer; on failure dir_ stays empty and ok() is false.
        std::string pattern = (fs::temp_directory_path() / "pellora-validate-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            dir_ = made;
            engine::DataFolder::SetOverride(dir_);
        }
    }
    ~ScratchDataFolder() {
        if (dir_.empty()) return;
        // The override goes first, so that it does not name a folder being deleted; the error_code
        // overload keeps a failed deletion from throwing out of a destructor.
        engine::DataFolder::ClearOverride();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool ok() const { return !dir_.empty(); }

private:
    std::string dir_;
};
}  // namespace

ContentValidator::ContentValidator(std::string contentDir) : contentDir_(std::move(contentDir)) {
    AddCheck(std::make_unique<BuildListCheck>());
    AddCheck(std::make_unique<FileLoadCheck>());
    AddCheck(std::make_unique<GameSettingsCheck>());
    AddCheck(std::make_unique<LevelListCheck>());
}

const ValidationReport& ContentValidator::Run() {
    std::error_code ec;
    if (!fs::is_directory(contentDir_, ec)) {
        report_.Add(contentDir_, "/", "no such content folder");
        return report_;
    }
    ScratchDataFolder data;
    if (!data.ok()) {
        report_.Add(contentDir_, "/", "cannot make a temporary data folder for the scenes' saves; nothing was checked");
        return report_;
    }
    // Every world of the run reads through one cache: each file is read from disk once.
    engine::ContentFileCache files;
    // Locals are destroyed in reverse order: the scope ends before its cache, and the scratch
    // folder outlasts both.
    engine::ContentFileCache::Scope reads(files);
    ValidationRun run{contentDir_, ContentFiles::Scan(contentDir_), report_};
    for (auto& check : checks_) check->Run(run);
    return report_;
}

int RunContentValidation(const std::string& contentDir, std::ostream& out) {
    ContentValidator validator(contentDir);
    // The loads log every problem as it happens; the report prints each once, in order.
    engine::Log::SetStderr(false);
    const ValidationReport& report = validator.Run();
    report.Print(out);
    std::string warnings;
    if (!report.warnings().empty()) warnings = " (" + std::to_string(report.warnings().size()) + " warning(s))";
    if (report.clean()) {
        out << "content in " << contentDir << ": no problems" << warnings << "\n";
        return 0;
    }
    out << "content in " << contentDir << ": " << report.problems().size() << " problem(s)" << warnings << "\n";
    return 1;
}

}  // namespace Pellora::Tools
