#pragma once
#include <string>
#include <vector>

#include "game/tools/ContentFiles.h"
#include "game/tools/ValidationReport.h"

namespace Pellora::Tools {

/// What every check of a validation run sees: the folder, its files and the report.
struct ValidationRun {
    std::string contentDir;
    std::vector<ContentFile> files;
    ValidationReport& report;

    const ContentFile* Find(const std::string& path) const;
};

/// One family of checks; the validator runs each in turn.
class ContentCheck {
public:
    virtual ~ContentCheck() = default;
    virtual void Run(ValidationRun& run) = 0;
};

}  // namespace Pellora::Tools
