#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"

namespace {
// The log filter is process-wide: a test that raises it (the app settings do) must not hide the
// warnings a later test in the same process reads.
struct LogFilterReset : ::testing::EmptyTestEventListener {
    engine::LogType start = engine::Log::Filter();
    void OnTestStart(const ::testing::TestInfo&) override { engine::Log::SetFilter(start); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LogFilterReset);
    // Test output stays readable; tests read the log through a capture sink.
    if (!getenv("PELLORA_TEST_LOG")) engine::Log::SetStderr(false);
    // Each test process gets a data folder of its own, so nothing reaches the user's.
    std::string pattern = (std::filesystem::temp_directory_path() / "pellora-test-XXXXXX").string();
    std::string dataDir;
    if (char* made = mkdtemp(pattern.data())) {
        dataDir = made;
        setenv("PELLORA_DATA_DIR", made, 1);
    }
    int result = RUN_ALL_TESTS();
    if (!dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    return result;
}
