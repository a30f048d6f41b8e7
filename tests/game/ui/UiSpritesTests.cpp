#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

// The window icons are drawn by a script; what ships must be what it draws, so a hand-painted
// change is not lost at the next run.
TEST(UiSprites, TheShippedIconsAreExactlyWhatTheScriptDraws) {
    const fs::path content = PELLORA_SOURCE_CONTENT_DIR;
    const fs::path script = content.parent_path() / "tools" / "gen_ui_sprites.py";
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    std::string pattern = (fs::temp_directory_path() / "pellora-ui-sprites-XXXXXX").string();
    const fs::path out = mkdtemp(pattern.data());
    std::string command = "python3 '" + script.string() + "' '" + out.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        fs::path relative = fs::relative(entry.path(), out);
        ++files;
        EXPECT_EQ(Read(entry.path()), Read(content / relative)) << relative;
    }
    EXPECT_EQ(files, 2);
    std::error_code ec;
    fs::remove_all(out, ec);
}
