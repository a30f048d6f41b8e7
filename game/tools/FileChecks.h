#pragma once
#include "game/tools/ContentCheck.h"

namespace Pellora::Tools {

// Every file loads as what it is, each in a world of its own: scenes load, templates load and
// instantiate, data assets load as their declared type, other files through their loaders.
class FileLoadCheck : public ContentCheck {
public:
    void Run(ValidationRun& run) override;
};

// Every scene of build.json names a scene file of the folder.
class BuildListCheck : public ContentCheck {
public:
    void Run(ValidationRun& run) override;
};

}  // namespace Pellora::Tools
