#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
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

// A copy of the content at scale: N entries in the level list (the bonus level first), the rows
// taken in turn, each pass over them a little longer; everything else copied as shipped.
TEST(LevelGenerator, ACopyWithNLevelsListsThemAllAndLengthensEachPassOverTheRows) {
    const fs::path content = PELLORA_SOURCE_CONTENT_DIR;
    const fs::path script = content.parent_path() / "tools" / "gen_levels.py";
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    testing_support::TempFolder folder("pellora-levels-scaled");
    const fs::path out = folder.path / "content";
    auto run = [&](int count) {
        std::string command = "python3 '" + script.string() + "' --count " + std::to_string(count) +
                              " --out '" + out.string() + "' > /dev/null 2>&1";
        return std::system(command.c_str());
    };
    EXPECT_NE(run(1), 0);  // a list needs the bonus level and one more
    ASSERT_EQ(run(30), 0);

    auto list = nlohmann::json::parse(ReadWholeFile(out / "assets" / "levels" / "AllLevels.json"));
    const auto& entries = list["fields"]["Levels"];
    ASSERT_EQ(entries.size(), 30u);
    for (const auto& e : entries) {
        fs::path asset = out / e["asset"].get<std::string>();
        ASSERT_TRUE(fs::exists(asset)) << asset;
        auto level = nlohmann::json::parse(ReadWholeFile(asset));
        EXPECT_EQ(e.value("id", ""), level["fields"]["id"].get<std::string>()) << asset;  // the list's id index
        EXPECT_TRUE(fs::exists(out / level["fields"]["levelTemplate"]["template"].get<std::string>()))
            << asset;
    }
    // The track's last point is the level's length: level 1 and the same row on the next pass.
    auto trackEnd = [&](const std::string& name) {
        auto t = nlohmann::json::parse(ReadWholeFile(out / "prefabs" / "levels" / (name + ".json")));
        return t["children"][0]["components"][0]["fields"]["points"].back()[2].get<double>();
    };
    // The shipped list is the bonus level and one level per row.
    auto shipped = nlohmann::json::parse(ReadWholeFile(content / "assets" / "levels" / "AllLevels.json"));
    const int rows = static_cast<int>(shipped["fields"]["Levels"].size()) - 1;
    ASSERT_LT(rows + 1, 30);
    EXPECT_DOUBLE_EQ(trackEnd("Level" + std::to_string(1 + rows)), trackEnd("Level1") + 5);
    // The rest of the content is the shipped one.
    EXPECT_EQ(ReadWholeFile(out / "assets" / "GameSettings.json"),
              ReadWholeFile(content / "assets" / "GameSettings.json"));
    EXPECT_TRUE(fs::exists(out / "build.json"));
}
