#include <gtest/gtest.h>

#include <string>

#include "AppRun.h"

using e2e_tests::AppRun;
using e2e_tests::RunApp;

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
