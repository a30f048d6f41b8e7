#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameRun.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/controllers/BonusLevelController.h"
#include "game/tools/LevelPlaythrough.h"
#include "support/TempFolder.h"

using namespace e2e_tests;
using Pellora::Tools::LevelPlaythrough;
using Pellora::Tools::PlayOutcome;

namespace {

struct LevelCase {
    int index;            ///< entry of the shipped level list
    bool meetsObstacles;  ///< a wall on the way costs even the bot hair
};

// From the third level on, walls across the whole track cost every runner hair.
constexpr LevelCase kLevels[] = {{1, false}, {2, false}, {3, true}, {4, true}, {5, true},
                                 {6, true},  {7, true},  {8, true}, {9, true}, {10, true},
                                 {11, true}, {12, true}, {13, true}};

class TheBotWins : public ::testing::TestWithParam<LevelCase> {};

const char* ResultName(PlayOutcome::Result r) {
    switch (r) {
        case PlayOutcome::Result::NotLoaded:
            return "not loaded";
        case PlayOutcome::Result::Won:
            return "won";
        case PlayOutcome::Result::Failed:
            return "failed";
        case PlayOutcome::Result::TimedOut:
            return "timed out";
    }
    return "?";
}

}  // namespace

// The shipped levels, played through the real content from their load, as the app's bot plays.
TEST_P(TheBotWins, TheLevelWithHairLeft) {
    GameRun run;
    LevelPlaythrough play(run.w.world, LevelPlaythrough::Runner::SteeringBot);
    ASSERT_TRUE(play.WaitForStartUp()) << run.Problems();
    PlayOutcome o = play.Play(GetParam().index);
    ASSERT_EQ(o.result, PlayOutcome::Result::Won)
        << ResultName(o.result) << " at z = " << o.playerZ << " of " << o.levelEndZ << "\n"
        << run.Problems();
    EXPECT_EQ(run.currentLevelId(), "level-" + std::to_string(GetParam().index));
    EXPECT_GE(o.piecesAtEnd, 1);
    EXPECT_GT(o.mostPieces, 10);
    if (GetParam().meetsObstacles) EXPECT_GT(o.cuts + o.shaves, 0);
    EXPECT_EQ(run.levels()->HighestLevelNumber(), 2);
    EXPECT_EQ(run.Problems(), "");
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, TheBotWins, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param.index); });

class AStraightRun : public ::testing::TestWithParam<int> {};

// From the second level on, a runner that never steers loses its hair before the finish.
TEST_P(AStraightRun, FailsBeforeTheLevelEnd) {
    GameRun run;
    LevelPlaythrough play(run.w.world, LevelPlaythrough::Runner::Straight);
    ASSERT_TRUE(play.WaitForStartUp());
    PlayOutcome o = play.Play(GetParam());
    ASSERT_EQ(o.result, PlayOutcome::Result::Failed)
        << ResultName(o.result) << " with " << o.piecesAtEnd << " pieces";
    EXPECT_EQ(run.currentLevelId(), "level-" + std::to_string(GetParam()));
    EXPECT_GT(o.cuts, 0);
    EXPECT_GT(o.playerZ, 2.0f);  // it ran
    EXPECT_LT(o.playerZ, o.levelEndZ);
    EXPECT_TRUE(run.states()->IsGameFailed());
    EXPECT_EQ(run.levels()->HighestLevelNumber(), 1);
    EXPECT_EQ(run.Problems(), "");
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, AStraightRun, ::testing::Range(2, 14),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// The bonus level sits outside the loop, found by its identifier; its controller spawns its
// template, the bot wins it, and the next level replaces its content.
TEST(ShippedBonusLevel, IsFoundByItsIdLoadedByTheBonusControllerAndWonThenLeftCleanly) {
    GameRun run;
    LevelPlaythrough play(run.w.world, LevelPlaythrough::Runner::SteeringBot);
    ASSERT_TRUE(play.WaitForStartUp());
    run.levels()->SetCurrentLevelNumberViaID("bonus");
    ASSERT_EQ(run.levels()->CurrentLevelNumber(), 0);
    PlayOutcome o = play.Play(run.levels()->CurrentLevelNumber());
    auto* controller = dynamic_cast<engine::Component*>(run.levels()->CurrentLevelController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(&controller->Type(), &Pellora::Systems::Levels::BonusLevelController::StaticType());
    ASSERT_EQ(o.result, PlayOutcome::Result::Won) << ResultName(o.result) << "\n" << run.Problems();
    EXPECT_GT(o.piecesAtEnd, 20);
    EXPECT_EQ(o.cuts + o.shaves, 0);
    // The win advances from the bonus entry to the first level of the loop.
    EXPECT_EQ(run.levels()->CurrentLevelNumber(), 1);

    engine::Ref<engine::GameObject> bonusPlayer(run.w.world.FindWithTag("Player"));
    ASSERT_TRUE(bonusPlayer);
    PlayOutcome next = play.Play(1);
    EXPECT_EQ(next.result, PlayOutcome::Result::Won);
    EXPECT_FALSE(bonusPlayer);
    EXPECT_EQ(run.Problems(), "");
}

// A level file broken on the device costs that level, not the game: the game starts, and when the
// broken level is due it says which file is broken and which entry of the list names it, and goes
// on with the one after. Level templates are read when played, so nothing is said before.
TEST(ShippedLevelsWithABrokenOne, StartAndPassOverTheBrokenLevel) {
    testing_support::TempFolder copy("pellora-broken-level");
    std::filesystem::copy(PELLORA_SOURCE_CONTENT_DIR, copy.path, std::filesystem::copy_options::recursive);
    std::ofstream(copy.path / "prefabs" / "levels" / "Level3.json", std::ios::trunc) << "{\"name\": ";

    GameRun run(copy.path.string());
    LevelPlaythrough play(run.w.world, LevelPlaythrough::Runner::SteeringBot);
    ASSERT_TRUE(play.WaitForStartUp()) << run.Problems();
    EXPECT_FALSE(run.w.log.Contains(engine::LogType::Error, "Level3.json"));

    ASSERT_EQ(play.Play(2).result, PlayOutcome::Result::Won) << run.Problems();
    EXPECT_EQ(run.levels()->CurrentLevelNumber(), 3);
    PlayOutcome next = play.Play(run.levels()->CurrentLevelNumber());
    EXPECT_TRUE(run.w.log.Contains(engine::LogType::Error, "prefabs/levels/Level3.json: line 1"));
    EXPECT_EQ(next.result, PlayOutcome::Result::Won) << ResultName(next.result) << "\n" << run.Problems();
    EXPECT_EQ(run.currentLevelId(), "level-4");
    EXPECT_TRUE(run.w.log.Contains(engine::LogType::Error, "entry 3 of the level list"));
}

// A broken sound or picture file costs that sound or picture: the game starts, names the file,
// and plays on.
TEST(ShippedContentWithABrokenMediaFile, StartsNamesTheFileAndPlays) {
    struct Case {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"sounds/click.wav", "sounds/click.wav: cannot read: not a WAV file"},
        {"sprites/ui/Gear.png", "sprites/ui/Gear.png: cannot read: not a readable PNG image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing_support::TempFolder copy("pellora-broken-media");
        std::filesystem::copy(PELLORA_SOURCE_CONTENT_DIR, copy.path,
                              std::filesystem::copy_options::recursive);
        std::ofstream(copy.path / c.file, std::ios::trunc | std::ios::binary) << "not what it says";

        GameRun run(copy.path.string());
        LevelPlaythrough play(run.w.world, LevelPlaythrough::Runner::SteeringBot);
        ASSERT_TRUE(play.WaitForStartUp()) << run.Problems();
        EXPECT_TRUE(run.w.log.Contains(engine::LogType::Error, c.error)) << run.Problems();
        EXPECT_TRUE(run.w.log.Contains(engine::LogType::Error, "; left empty"));
        EXPECT_EQ(play.Play(1).result, PlayOutcome::Result::Won) << run.Problems();
    }
}

// The first level teaches: its first pickups lie straight ahead and its hazards off the middle,
// so a player who only taps is not failed before learning to steer.
TEST(TheFirstLevel, CarriesARunnerThatNeverSteersToTheFinish) {
    GameRun run;
    LevelPlaythrough play(run.w.world, LevelPlaythrough::Runner::Straight);
    ASSERT_TRUE(play.WaitForStartUp());
    PlayOutcome o = play.Play(1);
    EXPECT_EQ(o.result, PlayOutcome::Result::Won) << ResultName(o.result) << " at z = " << o.playerZ;
    EXPECT_GE(o.mostPieces, 7) << "the opening stretches are collected on the centre line";
}

namespace {

// A level's template is in the content cache while that level is played and only then: the start
// loads the first one, a retry keeps it, the next level replaces it, and the shared templates
// (the player) stay.
TEST(LevelTemplates, AreLoadedWhileTheirLevelIsPlayedAndReleasedAfter) {
    GameRun run;
    LevelPlaythrough play(run.w.world, LevelPlaythrough::Runner::SteeringBot);
    ASSERT_TRUE(play.WaitForStartUp()) << run.Problems();
    engine::Content& content = engine::Content::Of(run.w.world);
    auto loaded = [&](const char* path) { return content.FindLoadedAsset(path) != nullptr; };
    ASSERT_EQ(run.levels()->CurrentLevelNumber(), 1);
    EXPECT_TRUE(loaded("prefabs/levels/Level1.json"));
    EXPECT_FALSE(loaded("prefabs/levels/Level2.json"));
    EXPECT_TRUE(loaded("prefabs/gameplay/Player.json"));

    ASSERT_EQ(play.Play(1).result, PlayOutcome::Result::Won) << run.Problems();
    ASSERT_EQ(play.Play(2).result, PlayOutcome::Result::Won) << run.Problems();
    EXPECT_FALSE(loaded("prefabs/levels/Level1.json"));
    EXPECT_TRUE(loaded("prefabs/levels/Level2.json"));
    EXPECT_TRUE(loaded("prefabs/gameplay/Player.json"));

    // Played again: the same level's template is kept, not read anew.
    std::shared_ptr<engine::Object> level2 = content.FindLoadedAsset("prefabs/levels/Level2.json");
    EXPECT_EQ(play.Play(2).result, PlayOutcome::Result::Won) << run.Problems();
    EXPECT_EQ(content.FindLoadedAsset("prefabs/levels/Level2.json"), level2);
    EXPECT_EQ(run.Problems(), "");
}

}  // namespace
