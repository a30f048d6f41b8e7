#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/tools/ContentFiles.h"
#include "game/tools/ValidationReport.h"

namespace Pellora::Tools {

/// What every check of a validation run sees: the folder, its files and the report.
struct ValidationRun {
    ValidationRun(std::string dir, std::vector<ContentFile> scanned, ValidationReport& into);

    std::string contentDir;
    const std::vector<ContentFile> files;
    ValidationReport& report;

    /// The file at a normalized content path; null when the folder has none.
    const ContentFile* Find(const std::string& path) const;

private:
    std::unordered_map<std::string_view, const ContentFile*> byPath_;
};

/// One family of checks; the validator runs each in turn.
class ContentCheck {
public:
    virtual ~ContentCheck() = default;
    virtual void Run(ValidationRun& run) = 0;
};

}  // namespace Pellora::Tools
