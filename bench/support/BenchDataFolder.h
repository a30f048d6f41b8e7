#pragma once
// A fresh data folder for a benchmark run, set as the data-folder override and removed with
// everything in it afterwards, so every run starts as a first start. PELLORA_BENCH_DATA_DIR
// picks where it is made (e.g. /dev/shm, to leave the disk out of a figure).
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/platform/DataFolder.h"

struct BenchDataFolder {
    std::string dir;
    BenchDataFolder() {
        const char* base = std::getenv("PELLORA_BENCH_DATA_DIR");
        std::filesystem::path parent =
            base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "pellora-bench-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        dir = made ? std::string(made) : pattern;
        engine::DataFolder::SetOverride(dir);
    }
    ~BenchDataFolder() {
        engine::DataFolder::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;
};
