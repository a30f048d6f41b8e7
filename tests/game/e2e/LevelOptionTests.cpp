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

// The level line names the level as the player sees it (the HUD's number: a fresh install is on
// level 1 whatever entry it plays) and by its id.
TEST(LevelOption, TheLevelLineGivesTheNumberTheHudShowsAndTheLevelsId) {
    AppRun run = RunApp("--autoplay --level level-2");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\nlevel 1: won, id level-2, pieces "), std::string::npos) << run.output;
}
