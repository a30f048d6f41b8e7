#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/DataFolder.h"

namespace testing_support {

/// A fresh temporary data folder for one test: made, set as the data-folder override, and removed
/// with everything in it afterwards.
struct TempDataFolder {
    std::string path;
    TempDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellora-test-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path = made ? std::string(made) : pattern;
        engine::DataFolder::SetOverride(path);
    }
    ~TempDataFolder() {
        engine::DataFolder::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return engine::DataFolder::Join(path, name); }
    TempDataFolder(const TempDataFolder&) = delete;
};

}  // namespace testing_support
