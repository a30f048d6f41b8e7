#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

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
        std::string command = "'" + app.string() + "' --headless --content '" PELLORA_SOURCE_CONTENT_DIR "' --data-dir '" +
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
        {"--autoplay --levels 2", "level-3"},                                  // the end of --levels
        {"--replay '" PELLORA_TEST_FIXTURES "/../scenarios/win.rec'", "level-2"},  // the end of a replay
        {"--autoplay --levels 50 --frames 1500", "level-2"},                   // the end of --frames
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.arguments);
        DataFolderRuns runs;
        runs.Run(c.arguments);
        EXPECT_EQ(runs.NextLevel(), c.nextLevel);
    }
}

TEST(RunEnd, AFirstRunThatPlaysNothingStillLeavesItsSave) {
    DataFolderRuns runs;
    runs.Run("--frames 30");
    EXPECT_TRUE(fs::exists(runs.dir / "data" / "Save.dat"));
}

}  // namespace
