#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct AppRun {
    int exitCode = -1;
    std::string output;
};

// The app itself, headless, with a fresh data folder; stdout and stderr together.
AppRun RunApp(const std::string& arguments) {
    fs::path app = fs::read_symlink("/proc/self/exe").parent_path() / "pellora";
    fs::path dir = fs::temp_directory_path() / ("pellora-level-option-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    auto quoted = [](const fs::path& p) { return "'" + p.string() + "'"; };
    std::string command = quoted(app) + " --headless --content " + quoted(PELLORA_SOURCE_CONTENT_DIR) +
                          " --data-dir " + quoted(dir / "data") + " " + arguments + " > " +
                          quoted(dir / "out.txt") + " 2>&1";
    AppRun run;
    int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    fs::remove_all(dir);
    return run;
}

}  // namespace

TEST(LevelOption, TheBotPlaysAndWinsTheLevelNamedById) {
    AppRun run = RunApp("--autoplay --trace --level bonus");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("LevelLoadedEvent LevelData=\"bonus\""), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("LevelData=\"level-1\""), std::string::npos) << "the saved first level loaded too";
    EXPECT_NE(run.output.find("summary: 1 levels, 1 won, 0 failed"), std::string::npos) << run.output;
}

TEST(LevelOption, AnUnknownIdStopsWithTheKnownIds) {
    AppRun run = RunApp("--level level-99 --frames 5");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--level level-99: no level has this id; the level list has: bonus, level-1, level-2"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("ran 5 frames"), std::string::npos) << "the run went on";
}
