// The app given flags and content that cannot work: it says what and where at the start and
// stops with exit code 2, instead of running on, hanging or failing only at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "AppRun.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The app with no display and no --headless (the flags' own checks must stop it before any
// window), output of both streams.
e2e_tests::AppRun RunWithoutDisplay(const std::string& arguments) {
    testing_support::TempFolder dir("pellora-flags");
    // The link resolves to the running test binary, so the app is looked for in the test's own
    // build folder, whatever the working directory is.
    fs::path app = fs::read_symlink("/proc/self/exe").parent_path() / "pellora";
    // The arguments go in unquoted so that the shell splits them and turns a '' into an empty
    // argument. The redirections must keep their order: stdout goes to the file first, then stderr
    // follows it there.
    std::string command = "DISPLAY= WAYLAND_DISPLAY= '" + app.string() + "' " + arguments + " > '" +
                          (dir.path / "out.txt").string() + "' 2>&1";
    e2e_tests::AppRun run;
    int status = std::system(command.c_str());
    // system() returns a wait status, not an exit code: exit code 2 arrives as 512 and is unpacked
    // here. A shell ended by a signal has no exit code and gives -1, which matches no expected
    // code.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = testing_support::ReadWholeFile(dir.path / "out.txt");
    return run;
}

// The arguments are shell text, quotes included. The message is searched for anywhere in the
// output, so it may be just part of a line.
struct FlagCase {
    const char* arguments;
    const char* message;
};

// Several cases rest on what a Linux system has at these paths: /proc takes no new files or
// folders, /dev/null is a device and /tmp is a folder.
const FlagCase kFlagCases[] = {
    {"--data-dir ''", "--data-dir: an empty folder name (leave the option out for the default folder)"},
    {"--screenshot ''", "--screenshot: an empty file name"},
    {"--screenshot x.png --screenshot-at nan",
     "--screenshot-at: must be a number of seconds, 0 or more, is 'nan'"},
    {"--screenshot x.png --screenshot-at inf",
     "--screenshot-at: must be a number of seconds, 0 or more, is 'inf'"},
    {"--record /no/such/folder/run.rec", "--record: the folder '/no/such/folder' does not exist"},
    {"--record /proc/run.rec", "--record: '/proc/run.rec' cannot be made"},
    {"--record /tmp", "--record: '/tmp' is not a regular file"},
    {"--record ''", "--record: an empty file name"},
    {"--screenshot /no/such/folder/shot.png", "--screenshot: the folder '/no/such/folder' does not exist"},
    // An empty value would quietly stand for the option left out.
    {"--content ''", "--content: an empty folder name"},
    {"--replay ''", "--replay: an empty file name"},
    {"--capture ''", "--capture: an empty folder name"},
    {"--level ''", "--level: an empty level id"},
    {"--autoplay --bot-plan ''", "--bot-plan: an empty plan"},
    // A data folder that cannot be one: the run would go on and lose every save.
    {"--data-dir /dev/null", "--data-dir: '/dev/null' is not a folder"},
    {"--data-dir /proc/no-such-folder", "--data-dir: the folder '/proc/no-such-folder' cannot be made"},
    // Ranges as a person writes them, not up to a 300-digit DBL_MAX.
    {"--frames -1", "--frames: must be a whole number 0 or more, is '-1'"},
    {"--frames 1.5", "--frames: must be a whole number 0 or more, is '1.5'"},
    {"--frames 99999999999999999999",
     "--frames: must be a whole number from 0 to 2147483647, is '99999999999999999999'"},
    {"--autoplay --levels 0", "--levels: must be a whole number 1 or more, is '0'"},
    {"--fps nan", "--fps: must be a whole number from 1 to 1000, is 'nan'"},
};

class AppFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(AppFlags, AreRefusedAtTheStartWithExitTwo) {
    e2e_tests::AppRun run = RunWithoutDisplay(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
    // These are the leading digits of DBL_MAX written out: a range message must not print that
    // bound.
    EXPECT_EQ(run.output.find("17976931348623157"), std::string::npos) << run.output;
    // This searches the whole output, so the message of a new case must not contain "ran " itself.
    EXPECT_EQ(run.output.find("ran "), std::string::npos) << "nothing ran: " << run.output;
}

// Without a name generator the cases are named by their index, so a case put in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Start, AppFlags, ::testing::ValuesIn(kFlagCases));

// The shipped content with one file changed.
struct ContentCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* file;
    // Gets the full path of the file inside the temporary copy and changes it in place.
    std::function<void(const fs::path&)> edit;
    const char* arguments;
    const char* message;
};

// The returned function keeps its own copy of the change, since the lambda passed in is gone by
// the time the test runs. The file is parsed in full before it is opened for writing, which
// empties it, and the temporary stream closes it before the app starts.
std::function<void(const fs::path&)> EditJson(std::function<void(nlohmann::json&)> change) {
    return [change](const fs::path& file) {
        nlohmann::json doc = nlohmann::json::parse(testing_support::ReadWholeFile(file));
        change(doc);
        std::ofstream(file, std::ios::trunc) << doc.dump(2);
    };
}

// Must stand above the table: both are built at start-up in the order written, and the table
// copies this function.
const auto kOneLevel = EditJson([](nlohmann::json& d) {
    nlohmann::json& levels = d["fields"]["Levels"];
    // Keeps the first entry in a list of its own, so the list is still a valid array, one short of
    // the 2 the message asks for.
    levels = nlohmann::json::array({levels[0]});
});
constexpr const char* kOneLevelMessage =
    "assets/levels/AllLevels.json: /fields/Levels: the level list has 1 level(s); it needs at least 2";

// The two tuning numbers are valid JSON and fail at different limits: 1e308 fits a double but not
// a float, which ends near 3.4e38, while 2147483647 fits a 32-bit int and is stopped by the
// field's own limit of 1000.
const ContentCase kContentCases[] = {
    {"one_level_headless", "assets/levels/AllLevels.json", kOneLevel, "--frames 600", kOneLevelMessage},
    {"one_level_autoplay", "assets/levels/AllLevels.json", kOneLevel, "--autoplay --levels 2",
     kOneLevelMessage},
    {"tuning_without_a_field", "assets/GameSettings.json",
     EditJson([](nlohmann::json& d) { d["fields"].erase("singleStackHeight"); }), "--frames 60",
     "assets/GameSettings.json: /fields: the field 'singleStackHeight' is missing"},
    {"tuning_run_speed_1e308", "assets/GameSettings.json",
     EditJson([](nlohmann::json& d) { d["fields"]["runSpeed"] = 1e308; }), "--autoplay",
     "assets/GameSettings.json: /fields/runSpeed: expected a number between -3.4e38 and 3.4e38, found "
     "1e+308"},
    {"tuning_score_2147483647", "assets/GameSettings.json",
     EditJson([](nlohmann::json& d) { d["fields"]["scorePerHairStack"] = 2147483647; }),
     "--autoplay --levels 2",
     "assets/GameSettings.json: /fields/scorePerHairStack: must be from 0 to 1000 points per piece, is "
     "2147483647"},
    {"tuning_fifo", "assets/GameSettings.json",
     [](const fs::path& f) {
         // mkfifo fails when the name is taken, so the copied file has to go first.
         fs::remove(f);
         // Nothing writes to this FIFO, so an ordinary open for reading would wait forever. A
         // failed assertion leaves only this lambda, not the test that called it.
         ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
     },
     "--frames 60", "'assets/GameSettings.json' is a FIFO; only regular files are read"},
};

class AppHostileContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(AppHostileContent, StopsWithExitTwoNamingTheFile) {
    const ContentCase& c = GetParam();
    testing_support::TempFolder copy("pellora-hostile-app");
    fs::copy(PELLORA_SOURCE_CONTENT_DIR, copy.path, fs::copy_options::recursive);
    // The edit touches the copy alone and must be complete before the app reads it.
    c.edit(copy.path / c.file);
    e2e_tests::AppRun run = e2e_tests::RunApp(c.arguments, copy.path.string());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(ShippedContent, AppHostileContent, ::testing::ValuesIn(kContentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppReplay, ANonRegularRecordingIsRefusedAndACutShortReplaySaysSo) {
    // /dev/zero never ends, so reading it to its end would never finish.
    e2e_tests::AppRun zero = e2e_tests::RunApp("--replay /dev/zero");
    EXPECT_EQ(zero.exitCode, 2) << zero.output;
    EXPECT_NE(zero.output.find("'/dev/zero' is a character device"), std::string::npos) << zero.output;

    std::string win = (fs::path(PELLORA_TEST_FIXTURES).parent_path() / "scenarios/win.rec").string();
    e2e_tests::AppRun cut = e2e_tests::RunApp("--replay '" + win + "' --frames 100");
    // Frame 618 comes from win.rec itself, so a new recording changes this text. The limit of 100
    // lies before it, which is what cuts the replay short.
    EXPECT_NE(cut.output.find("replay: stopped at frame 100, before the recording's last event (frame 618)"),
              std::string::npos)
        << cut.output;
}

// The window's font is a content file too: what stands in its place is named, the game starts
// without text instead of blocking on the open or failing.
TEST(AppWindowFont, AnythingButAFontIsNamedAndTheGameStillRuns) {
    // The shell's exit code is 0 only when the command is found.
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string kWindowSmoke =
        (fs::path(PELLORA_SOURCE_CONTENT_DIR).parent_path() / "tools/window_smoke.sh").string();
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* message;
    };
    // The braces in the "empty" case matter: std::ofstream(f) as a statement would declare a
    // variable named f and create no file.
    const Case cases[] = {
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "is a FIFO; only regular files are read"},
        {"empty", [](const fs::path& f) { std::ofstream{f}; }, "is empty"},
        {"not a font", [](const fs::path& f) { std::ofstream{f} << "not a font"; }, "is not a TrueType font"},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder dir("pellora-font");
        // The content gets a subfolder of its own, so that out.txt lies outside what the app
        // loads.
        fs::copy(PELLORA_SOURCE_CONTENT_DIR, dir.path / "content", fs::copy_options::recursive);
        fs::path font = dir.path / "content/fonts/DejaVuSans.ttf";
        fs::remove(font);
        c.make(font);
        // The windowed runs' own harness (it knows what an ASan build needs at exit); bounded, so
        // that a regression fails instead of hanging the test run.
        std::string command = "FRAMES=10 MIN_VARIANCE=0 timeout 120 '" + kWindowSmoke + "' '" +
                              (fs::read_symlink("/proc/self/exe").parent_path() / "pellora").string() +
                              "' --content '" + (dir.path / "content").string() + "' > '" +
                              (dir.path / "out.txt").string() + "' 2>&1";
        // If the 120 seconds run out, timeout exits with 124, so a hang fails the check for 0
        // below.
        int status = std::system(command.c_str());
        std::string output = testing_support::ReadWholeFile(dir.path / "out.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << "\n" << output;
        // The quote that closes the file name is part of the search, which ties the message to
        // this very file.
        EXPECT_NE(output.find("fonts/DejaVuSans.ttf' " + std::string(c.message)), std::string::npos)
            << c.name << "\n"
            << output;
    }
}

}  // namespace
