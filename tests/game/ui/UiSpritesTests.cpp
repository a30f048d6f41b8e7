#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testing_support::ReadWholeFile;

// The window icons are drawn by a script; what ships must be what it draws, so a hand-painted
// change is not lost at the next run.
TEST(UiSprites, TheShippedIconsAreExactlyWhatTheScriptDraws) {
    const fs::path content = PELLORA_SOURCE_CONTENT_DIR;
    const fs::path script = content.parent_path() / "tools" / "gen_ui_sprites.py";
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    testing_support::TempFolder folder("pellora-ui-sprites");
    const fs::path& out = folder.path;
    std::string command = "python3 '" + script.string() + "' '" + out.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        fs::path relative = fs::relative(entry.path(), out);
        ++files;
        EXPECT_EQ(ReadWholeFile(entry.path()), ReadWholeFile(content / relative)) << relative;
    }
    EXPECT_EQ(files, 2);
}
