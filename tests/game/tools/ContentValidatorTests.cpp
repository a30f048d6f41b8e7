/*
 * Runs the content validator over folders of game content and checks the problems it lists, the
 * text it prints and its exit code. Most tests copy a small clean fixture to a temporary folder,
 * break or change one thing in it and validate the copy, so the fixtures themselves stay
 * untouched. Problems give exit code 1, while a clean folder or one with warnings alone gives 0.
 * The last tests use the game's source content instead, one with an unwinnable level laid over it
 * and one as it is.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <iostream>
#include <sstream>
#include <string>

#include "game/tools/ContentValidator.h"
#include "support/TempFolder.h"

using namespace Pellora::Tools;
namespace fs = std::filesystem;

namespace {

// Holds the clean content in `good`, one overlay folder per case in `broken`, and overlays for the
// game's own content in `shipped_broken`.
const std::string kFixtures = std::string(PELLORA_TEST_FIXTURES) + "/validator";

// A copy of the clean fixture folder with one broken case's files laid over it.
struct ContentCopy {
    std::string dir;
    explicit ContentCopy(const std::string& brokenCase) {
        // mkdtemp writes the unique name over the X's in place, so it needs a writable string and
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "pellora-validator-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        fs::copy(kFixtures + "/good", dir, fs::copy_options::recursive);
        // An empty name leaves the clean copy as it is. Otherwise the overlay needs to hold only
        // the files that differ; overwrite_existing is required because the copy would otherwise
        // fail on files already there.
        if (!brokenCase.empty())
            fs::copy(kFixtures + "/broken/" + brokenCase, dir,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    ~ContentCopy() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Joins the problems into one text for failure messages, so a failing test shows what was reported
// instead.
std::string Lines(const ValidationReport& report) {
    std::string out;
    for (const Problem& p : report.problems()) out += p.Line() + "\n";
    return out;
}

// Searching backwards from position 0 can match only at the very start, so a prefix that turns up
// later in a line does not count.
bool HasLineStartingWith(const ValidationReport& report, const std::string& prefix) {
    for (const Problem& p : report.problems())
        if (p.Line().rfind(prefix, 0) == 0) return true;
    return false;
}

struct BrokenCase {
    // Names both the overlay folder under `broken` and the generated test, so it must be unique
    // and made of letters, digits and underscores.
    const char* name;
    const char* expectedLine;  ///< the start of the line the problem gives
};

// Each entry gives file, JSON path and message, cut short where the rest need not be fixed, such
// as the parser's own wording after "malformed JSON: ". Numbers in the messages follow from the
// fixtures: in unreachable_end, 1 piece at the start + 2 pickups - 4 cut - 0 shaved = -1. In
// tall_column, the same 1 + 2 gives 3 pieces, whose collider starts at 1.50, above a trigger that
// ends at 0.50. Changing a fixture's values means changing its line here.
constexpr BrokenCase kCases[] = {
    {"malformed_json", "prefabs/Razor.json: /: line 3, column 1: malformed JSON: "},
    {"unknown_component", "prefabs/Pickup.json: /components/0/type: unknown component type 'Pellora.GamePlay.NoSuchPickup'"},
    {"missing_template", "prefabs/Razor.json: /children/0/template: no file 'prefabs/NoSuchRazor.json' in the content root"},
    {"one_level", "assets/levels/AllLevels.json: /fields/Levels: the level list has 1 level(s); it needs at least 2"},
    {"level_without_player", "prefabs/levels/Level.json: /: no active object tagged 'Player' ("},
    {"shave_rate_zero", "assets/GameSettings.json: /fields/horizontalObstacleShaveRate: "},
    {"unknown_controller", "assets/levels/Level2.json: /fields/levelControllerType/classRef: "
                           "'Pellora.Systems.Levels.NoSuchController, Pellora' names no registered type"},
    {"braid_misses_panels", "prefabs/levels/Level.json: /children/11/children/0/children/0: the braid stops 1.50 below "
                            "the panel of the player's count"},
    {"unreachable_end", "prefabs/levels/Level.json: /: a bot that meets everything on the track reaches the level end "
                        "with -1 pieces (1 at the start + 2 pickups - 4 cut by razors - 0 shaved)"},
    {"missing_scene", "build.json: /scenes/1: no scene file 'scenes/NoSuchScene.json' in the content folder"},
    {"player_without_collider", "prefabs/levels/Level.json: /children/1: the object tagged 'Player' has no collider"},
    {"no_camera_brain", "prefabs/levels/Level.json: /children/12: the CameraController finds no CameraBrain on an "
                        "object tagged 'MAINCamera'"},
    {"finish_without_settings", "prefabs/levels/Level.json: /children/11: the LevelEndCollider has no gameSettings"},
    {"tall_column", "prefabs/levels/Level.json: /children/5: the pickup trigger reaches up to y = 0.50, but with 3 "
                    "pieces (all 2 pickups collected) the player's collider starts at y = 1.50: a tall column passes "
                    "over it (1 more like it)"},
    {"tuning_missing_field", "assets/GameSettings.json: /fields: the field 'singleStackHeight' is missing (every "
                             "field of Pellora.GamePlay.GameSettings must be given)"},
    {"tuning_run_speed_1e308", "assets/GameSettings.json: /fields/runSpeed: expected a number between -3.4e38 and "
                               "3.4e38, found 1e+308"},
    {"tuning_score_overflow", "assets/GameSettings.json: /fields/scorePerHairStack: must be from 0 to 1000 points "
                              "per piece, is 2147483647"},
    {"tuning_number_overflow", "assets/GameSettings.json: /: line 5, column 19: malformed JSON: number overflow "
                               "parsing '1e999'"},
    {"deep_template", "prefabs/Deep.json: /: line 1, column 769: arrays and objects nested deeper than 64 levels"},
    {"huge_image", "sprites/Huge.png: /: cannot read: the image is 20000 x 20000 pixels; images may be at most 4096 "
                   "on a side"},
    {"level_id_mismatch", "assets/levels/AllLevels.json: /fields/Levels/1/id: the level list records the id 'level-3', "
                          "but 'assets/levels/Level2.json' has the id 'level-2'"},
    {"missing_level_file", "assets/levels/AllLevels.json: /fields/Levels/2/asset: no file "
                           "'assets/levels/NoSuchLevel.json' in the content root"},
    {"bonus_without_template", "assets/levels/Level2.json: /fields/levelTemplate: a bonus level without a levelTemplate "
                               "loads an empty game scene"},
};

}  // namespace

TEST(ContentValidator, TheCleanFixtureHasNoProblemsAndExitsWithZero) {
    ContentCopy content("");
    std::ostringstream out;
    // The printed report is attached to the failure message, since the exit code alone would not
    // tell which problem appeared.
    EXPECT_EQ(RunContentValidation(content.dir, out), 0) << out.str();
    EXPECT_NE(out.str().find("no problems"), std::string::npos);
}

class ContentValidatorBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ContentValidatorBroken, ReportsTheProblemWithFileAndPathAndExitsWithOne) {
    ContentCopy content(GetParam().name);
    // The content is validated twice: here for the report object, where the line must start with
    // the expected text, and below through RunContentValidation for the exit code and the printed
    // text.
    ContentValidator validator(content.dir);
    const ValidationReport& report = validator.Run();
    EXPECT_TRUE(HasLineStartingWith(report, GetParam().expectedLine)) << Lines(report);

    std::ostringstream out;
    EXPECT_EQ(RunContentValidation(content.dir, out), 1);
    EXPECT_NE(out.str().find(GetParam().expectedLine), std::string::npos) << out.str();
}

// Turns every entry of kCases into a test of its own, named after its folder, so a single broken
// case can be run by a filter.
INSTANTIATE_TEST_SUITE_P(ContentValidator, ContentValidatorBroken, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that are no content at all: reported by name, and the run ends (a FIFO used to hang it).
TEST(ContentValidator, AFileThatIsNotARegularFileOrIsTooLargeIsReportedByName) {
    struct Case {
        const char* name;
        // Creates the unusual file at the given path, which the loop below has already cleared.
        std::function<void(const fs::path&)> make;
        const char* line;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "assets/GameSettings.json: /: 'assets/GameSettings.json' is a FIFO; only regular files are read"},
        {"1 GiB",
         [](const fs::path& f) {
             // The file starts as valid JSON and is then stretched to 2^30 bytes, which is 1024
             // MiB against the limit of 16 MiB.
             std::ofstream(f) << "{}";
             fs::resize_file(f, std::uintmax_t{1} << 30);  // sparse: nothing is written
         },
         "assets/GameSettings.json: /: 'assets/GameSettings.json' is 1024 MiB; files of this kind may be "
         "at most 16 MiB"},
    };
    for (const Case& c : cases) {
        ContentCopy content("");
        fs::path file = fs::path(content.dir) / "assets/GameSettings.json";
        // The clean file has to go first: mkfifo fails when the path already exists.
        fs::remove(file);
        c.make(file);
        std::ostringstream out;
        EXPECT_EQ(RunContentValidation(content.dir, out), 1) << c.name;
        EXPECT_NE(out.str().find(c.line), std::string::npos) << c.name << "\n" << out.str();
    }
}

// Scoring that loads and plays as authored but cannot work as meant: a warning, not a failure.
TEST(ContentValidator, ScoringThatCannotWorkIsAWarning) {
    struct Case {
        int scorePerHairStack, step;
        const char* warning;  ///< empty: none
    };
    // With 7 points per piece and a panel step of 10, 8 pieces score 56 but stop at the panel
    // showing 80, while 56 needs 6 panels (5 reach only 50). With 20 they score 160 at the same
    // panel; that text ends in a newline, which pins that no remark about needed panels follows. A
    // score of 0 has its own message, and equal values give no warning.
    const Case cases[] = {
        {7, 10, "warning: assets/GameSettings.json: /fields/scorePerHairStack: 7 is not the panel step "
                "levelEndScorePerPlatform (10): the braid goes down to the panel of the piece count, which shows "
                "pieces x 10, not the level score pieces x 7: 8 pieces score 56, and the braid stops at the panel "
                "showing 80, below the 6 panels a score of 56 needs"},
        {20, 10, "warning: assets/GameSettings.json: /fields/scorePerHairStack: 20 is not the panel step "
                 "levelEndScorePerPlatform (10): the braid goes down to the panel of the piece count, which shows "
                 "pieces x 10, not the level score pieces x 20: 8 pieces score 160, and the braid stops at the panel "
                 "showing 80\n"},
        {0, 10, "warning: assets/GameSettings.json: /fields/scorePerHairStack: is 0: every piece scores nothing"},
        {10, 10, ""},
    };
    for (const Case& c : cases) {
        ContentCopy content("");
        fs::path file = fs::path(content.dir) / "assets/GameSettings.json";
        // Only the two scoring fields of the clean file are replaced, so a warning can come from
        // nothing else.
        nlohmann::json doc = nlohmann::json::parse(testing_support::ReadWholeFile(file));
        doc["fields"]["scorePerHairStack"] = c.scorePerHairStack;
        doc["fields"]["levelEndScorePerPlatform"] = c.step;
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before validation reads it.
        std::ofstream(file, std::ios::trunc) << doc.dump(2);
        std::ostringstream out;
        int code = RunContentValidation(content.dir, out);
        // An empty text means the word "warning" may not appear anywhere in the output. Otherwise
        // the count must be exactly one.
        if (*c.warning) {
            EXPECT_NE(out.str().find(c.warning), std::string::npos) << out.str();
            EXPECT_NE(out.str().find("(1 warning(s))"), std::string::npos) << out.str();
        } else {
            EXPECT_EQ(out.str().find("warning"), std::string::npos) << out.str();
        }
        // The exit code stays 0 in every case, with or without a warning.
        EXPECT_EQ(code, 0) << c.scorePerHairStack << "\n" << out.str();
    }
}

TEST(ContentValidator, AMissingFolderIsOneProblem) {
    std::ostringstream out;
    // A path that does not exist must end in a reported problem and exit code 1, like broken
    // content.
    EXPECT_EQ(RunContentValidation(kFixtures + "/no-such-folder", out), 1);
    EXPECT_NE(out.str().find("no such content folder"), std::string::npos);
}

// A playable game: the levels are played by the steering bot, and a level it cannot win is
// reported by its file instead of by the sum of what lies on its track.
TEST(ContentValidatorPlay, ALevelTheBotLosesAllItsHairOnIsReportedByItsFile) {
    testing_support::TempFolder folder("pellora-validator");
    const std::string dir = folder.path.string();
    // This starts from the game's source content and not from the `good` fixture, so ContentCopy
    // does not fit here.
    fs::copy(PELLORA_SOURCE_CONTENT_DIR, dir, fs::copy_options::recursive);
    fs::copy(kFixtures + "/shipped_broken/unwinnable_level", dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ContentValidator validator(dir);
    const ValidationReport& report = validator.Run();
    // The expected text stops before the position, so the test does not depend on where exactly
    // the bot loses its last piece.
    EXPECT_TRUE(HasLineStartingWith(report, "assets/levels/Walled.json: /: the steering bot loses all its hair at z = "))
        << Lines(report);
    // The estimate that adds up pickups and razors must not be reported for the same level, and
    // Level1 must stay free of problems although it is validated in the same run.
    EXPECT_FALSE(HasLineStartingWith(report, "prefabs/levels/Walled.json: /: a bot that meets everything")) << Lines(report);
    EXPECT_FALSE(HasLineStartingWith(report, "assets/levels/Level1.json")) << Lines(report);
}

// The shipped content is still being written: this prints what it yields and does not judge it.
TEST(ContentValidatorShipped, PrintsWhatTheShippedContentYields) {
    std::ostringstream out;
    // The exit code is printed and not compared, so problems in this content do not fail the test.
    int code = RunContentValidation(PELLORA_SOURCE_CONTENT_DIR, out);
    std::cout << out.str() << "exit code " << code << "\n";
}
