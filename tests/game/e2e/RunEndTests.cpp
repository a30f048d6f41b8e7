#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "support/TempFolder.h"

// Every end of a run sends the game to the background first, so its save runs: the next start in
// the same data folder goes on from where the run stopped.
namespace {
namespace fs = std::filesystem;

struct DataFolderRuns {
    fs::path dir = fs::temp_directory_path() / ("pellora-run-end-" + std::to_string(::getpid()));
    DataFolderRuns() {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    ~DataFolderRuns() { fs::remove_all(dir); }

    std::string Run(const std::string& arguments) {
        fs::path app = fs::read_symlink("/proc/self/exe").parent_path() / "pellora";
        std::string command =
            "'" + app.string() + "' --headless --content '" PELLORA_SOURCE_CONTENT_DIR "' --data-dir '" +
            (dir / "data").string() + "' " + arguments + " > '" + (dir / "out.txt").string() + "' 2>&1";
        int status = std::system(command.c_str());
        std::ifstream in(dir / "out.txt");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << text.str();
        return text.str();
    }
    /// The level the next start loads.
    std::string NextLevel() {
        std::string out = Run("--frames 5 --trace");
        const std::string key = "LevelLoadedEvent LevelData=\"";
        size_t at = out.find(key);
        if (at == std::string::npos) return "none: " + out;
        at += key.size();
        return out.substr(at, out.find('"', at) - at);
    }
};

TEST(RunEnd, EachEndOfARunSavesSoTheNextStartGoesOn) {
    const struct {
        const char* arguments;
        const char* nextLevel;
    } kCases[] = {
        {"--autoplay --levels 2", "level-3"},                                      // the end of --levels
        {"--replay '" PELLORA_TEST_FIXTURES "/../scenarios/win.rec'", "level-2"},  // the end of a replay
        {"--autoplay --levels 50 --frames 1500", "level-2"},                       // the end of --frames
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.arguments);
        DataFolderRuns runs;
        runs.Run(c.arguments);
        EXPECT_EQ(runs.NextLevel(), c.nextLevel);
    }
}

// Counts the lines of `text` that hold `what`.
size_t Lines(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A signal in the middle of a run: the save on disk holds every level the run played, and the one
// in play when it came (its start is only in the save on going to the background).
TEST(RunEnd, AQuitSignalSavesEveryLevelPlayedSoFar) {
    const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int signal : kSignals) {
        SCOPED_TRACE(signal);
        DataFolderRuns runs;
        fs::path app = fs::read_symlink("/proc/self/exe").parent_path() / "pellora";
        fs::path out = runs.dir / "out.txt";
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            std::string data = (runs.dir / "data").string();
            ::execl(app.c_str(), app.c_str(), "--headless", "--content", PELLORA_SOURCE_CONTENT_DIR,
                    "--data-dir", data.c_str(), "--autoplay", "--levels", "100000", "--trace", nullptr);
            ::_exit(127);
        }
        // Past the first won level, then most likely in the middle of the next one.
        std::string text;
        for (int i = 0; i < 600 && Lines(text, ": won,") == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            text = testing_support::ReadWholeFile(out);
        }
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        text = testing_support::ReadWholeFile(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << text;
        size_t won = Lines(text, ": won,"), failed = Lines(text, ": failed,");
        ASSERT_GT(won, 0u) << text;
        nlohmann::json save =
            nlohmann::json::parse(testing_support::ReadWholeFile(runs.dir / "data" / "Save.dat"));
        EXPECT_EQ(save["Orvo.Game.GamesStarted"]["value"], Lines(text, " GamePlayingEvent ")) << text;
        EXPECT_EQ(save["Orvo.Game.GamesWon"]["value"], won) << text;
        EXPECT_EQ(save["Orvo.Game.GamesFailed"]["value"], failed) << text;
        EXPECT_EQ(save["Orvo.Level.CurrentLevelNumber"]["value"], 1 + won) << text;
    }
}

TEST(RunEnd, AFirstRunThatPlaysNothingStillLeavesItsSave) {
    DataFolderRuns runs;
    runs.Run("--frames 30");
    EXPECT_TRUE(fs::exists(runs.dir / "data" / "Save.dat"));
}

}  // namespace
