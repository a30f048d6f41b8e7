#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testing_support::ReadWholeFile;

// The levels are tuned in the generator's tables: what ships must be exactly what it writes, so
// a hand edit to a generated file is caught before the next run of the script throws it away.
TEST(LevelGenerator, TheShippedLevelsAndTriggersAreExactlyWhatTheScriptWrites) {
    const fs::path content = PELLORA_SOURCE_CONTENT_DIR;
    const fs::path script = content.parent_path() / "tools" / "gen_levels.py";
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    testing_support::TempFolder folder("pellora-levels");
    const fs::path& out = folder.path;
    fs::create_directories(out / "assets");
    fs::copy_file(content / "assets" / "GameSettings.json", out / "assets" / "GameSettings.json");
    fs::create_directories(out / "prefabs" / "gameplay");
    // The one template it edits rather than writes whole.
    fs::copy_file(content / "prefabs" / "gameplay" / "GroundShaver.json",
                  out / "prefabs" / "gameplay" / "GroundShaver.json");
    std::string command = "python3 '" + script.string() + "' '" + out.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int files = 0;
    std::string differing;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        fs::path relative = fs::relative(entry.path(), out);
        if (relative == fs::path("assets") / "GameSettings.json") continue;
        ++files;
        if (ReadWholeFile(entry.path()) != ReadWholeFile(content / relative))
            differing += relative.string() + "\n";
    }
    EXPECT_GT(files, 30);
    EXPECT_EQ(differing, "");
    // Every level template and asset shipped is one the script writes.
    for (const char* sub : {"prefabs/levels", "assets/levels"})
        for (const auto& entry : fs::directory_iterator(content / sub))
            EXPECT_TRUE(fs::exists(out / sub / entry.path().filename())) << entry.path();
}
