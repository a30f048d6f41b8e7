#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/DataFolder.h"
#include "support/TempFolder.h"

namespace testing_support {

/// A fresh temporary data folder for one test: made, set as the data-folder override, and removed
/// with everything in it afterwards.
struct TempDataFolder {
    TempFolder folder{"pellora-test"};
    std::string path = folder.path.string();
    TempDataFolder() { engine::DataFolder::SetOverride(path); }
    ~TempDataFolder() { engine::DataFolder::ClearOverride(); }
    std::string File(const std::string& name) const { return engine::DataFolder::Join(path, name); }
    TempDataFolder(const TempDataFolder&) = delete;
};

}  // namespace testing_support
