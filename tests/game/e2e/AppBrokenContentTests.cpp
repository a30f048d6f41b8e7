#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "AppRun.h"
#include "support/TempFolder.h"

namespace {

struct BrokenFileCase {
    const char* name;
    const char* file;  ///< under the content folder, overwritten with text that is no JSON
    int exitCode;
    const char* line;  ///< a line the run prints
};

// The shipped content with one file broken: what the app says and how it ends. A file the game
// cannot go on without stops it with exit code 2 and its name; a level costs only itself.
const BrokenFileCase kCases[] = {
    {"game_scene", "scenes/Game.json", 2,
     "pellora: the scene 'scenes/Game.json' could not be loaded; stopping"},
    {"tuning", "assets/GameSettings.json", 2,
     "assets/levels/AllLevels.json: /fields/Levels: none of its 13 level(s) from entry 1 on could be loaded; the "
     "first: assets/GameSettings.json: line 1"},
    {"one_level", "prefabs/levels/Level1.json", 0, "summary: 1 levels, 1 won, 0 failed"},
    // Level files are read when played: a broken one is named then, and the next level is played.
    {"one_level_file", "assets/levels/Level1.json", 0,
     "the level file 'assets/levels/Level1.json' of entry 1 of the level list 'assets/levels/AllLevels.json' could "
     "not be loaded; going on with entry 2"},
};

class AppWithABrokenFile : public ::testing::TestWithParam<BrokenFileCase> {};

TEST_P(AppWithABrokenFile, SaysWhichFileAndEndsAsItShould) {
    const BrokenFileCase& c = GetParam();
    testing_support::TempFolder copy("pellora-broken-app");
    std::filesystem::copy(PELLORA_SOURCE_CONTENT_DIR, copy.path, std::filesystem::copy_options::recursive);
    std::ofstream(copy.path / c.file, std::ios::trunc) << "{\"broken\": ";

    e2e_tests::AppRun run = e2e_tests::RunApp("--autoplay --levels 1", copy.path.string());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(std::string(c.file) + ": line 1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(ShippedContent, AppWithABrokenFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A tuning file without one of its fields: the game stops before the first level, and the line
// that stops it names the file and the field.
TEST(AppWithBrokenTuning, AMissingFieldStopsTheGameNamingTheFileAndTheField) {
    testing_support::TempFolder copy("pellora-broken-tuning");
    std::filesystem::copy(PELLORA_SOURCE_CONTENT_DIR, copy.path, std::filesystem::copy_options::recursive);
    const std::filesystem::path file = copy.path / "assets/GameSettings.json";
    nlohmann::json doc = nlohmann::json::parse(testing_support::ReadWholeFile(file));
    ASSERT_EQ(doc["fields"].erase("singleStackHeight"), 1u);
    std::ofstream(file, std::ios::trunc) << doc.dump(2);

    e2e_tests::AppRun run = e2e_tests::RunApp("--autoplay --levels 1", copy.path.string());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("on could be loaded; the first: assets/GameSettings.json: /fields: the field "
                              "'singleStackHeight' is missing"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("level 1:"), std::string::npos) << "a level was played\n" << run.output;
}

}  // namespace
