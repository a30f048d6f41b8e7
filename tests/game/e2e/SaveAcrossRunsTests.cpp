// The shipped game's saves on disk, run after run: what a first launch writes, what reaches the
// disk at once (a level's end, a setting) and what does not (quitting), and runs that start again
// in the same data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "game/audio/MusicSystem.h"
#include "game/audio/SoundSystem.h"
#include "game/audio/VibrationSystem.h"
#include "game/autoplay/ButtonTap.h"
#include "game/ui/mainwindows/GameFailedWindow.h"
#include "game/ui/mainwindows/GameWonWindow.h"
#include "game/ui/popups/PopUpSystem.h"
#include "game/ui/popups/SettingsPopUp.h"
#include "support/TempFolder.h"

using namespace e2e_tests;
using nlohmann::json;
using Pellora::Orvo;
using Pellora::Systems::SaveSystem;
using Pellora::Systems::PopUps::PopUpSystem;
using Pellora::Systems::PopUps::SettingsPopUp;
using Pellora::Systems::Vibration::VibrationSystem;
using Pellora::Systems::Windows::MainUIWindows::GameFailedWindow;
using Pellora::Systems::Windows::MainUIWindows::GameWonWindow;
namespace SoundNs = Pellora::Systems::AudioSystems::SoundSystem;
namespace MusicNs = Pellora::Systems::AudioSystems::MusicSystem;

namespace {

// The save file as the disk holds it now; null when there is none.
json SaveOnDisk(GameRun& run) {
    std::string bytes = testing_support::ReadWholeFile(run.w.savePath());
    // An empty text is not valid JSON and parse would throw, so a missing file is turned into a
    // null value here.
    return bytes.empty() ? json() : json::parse(bytes);
}
// Works on the null that SaveOnDisk can return, since contains() is false for it. A missing key
// gives null, which differs from any expected number or bool, so the comparison fails with a
// message instead of reading an absent entry.
json Value(const json& save, const char* key) {
    return save.contains(key) ? save[key]["value"] : json();
}

void ToFirstTouch(GameRun& run) {
    ASSERT_TRUE(run.TickUntil([&] { return run.input() && run.input()->IsEnabled() && run.coverGone(); }));
}
// Starts a game, so it adds one to GamesStarted; the tests below count on that.
void ToPlaying(GameRun& run) {
    ToFirstTouch(run);
    run.Tap();
    ASSERT_TRUE(run.states()->IsGamePlaying());
}
// Ticks until the end-of-frame save ran and its writes are on the disk.
void UntilSaved(GameRun& run) {
    // The order matters: the tick queues the save's writes and the flush waits for them. Flushing
    // first would leave this frame's save still on its way.
    run.Tick();
    run.w.platform().writer().Flush();
}
void WinAndNext(GameRun& run) {
    ToPlaying(run);
    // Taken before the win, so the wait below asks for one load more than there was. That lets a
    // test call this repeatedly: with one load at start-up, the first call waits for the second
    // load and the next call for the third.
    size_t loads = run.events.Count("LevelLoadedEvent");
    run.states()->WinGame();
    ASSERT_TRUE(run.TickUntil(
        [&] {
            auto* won = run.windows()->Get<GameWonWindow>();
            return won && won->IsVisible();
        },
        60));
    run.windows()->Get<GameWonWindow>()->_NextButton();
    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("LevelLoadedEvent") > loads; }, 120));
}
// The end of a run as a phone (and the app) ends it: to the background, then quit.
void Close(GameRun& run) {
    // The pause is what saves. Quitting writes nothing by itself, so without this line changes
    // since the last save would be lost.
    run.w.world.SendApplicationPause(true);
    run.w.world.Quit();
}

}  // namespace

TEST(SaveAcrossRuns, AFirstLaunchSavesTheElevenKeysWithTheirTypesAndDefaults) {
    GameRun run;
    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("LevelLoadedEvent") > 0; }));
    SaveSystem* save = Orvo::FindSystem<SaveSystem>();
    ASSERT_TRUE(save->IsFirstRun());
    EXPECT_TRUE(SaveOnDisk(run).is_null()) << "nothing is written before the first save";
    // Neither a tick nor a flush comes between this and reading the file, so the pause must have
    // the save on the disk by the time it returns.
    run.w.world.SendApplicationPause(true);

    // The history is the state stack, trimmed to the state in play when it is saved.
    const struct {
        const char* key;
        const char* type;
        json value;
    } kKeys[] = {
        {"Orvo.Level.CurrentLevelNumber", "int", 1},
        {"Orvo.Level.HighestLevelNumber", "int", 1},
        {"Orvo.Game.GamesStarted", "int", 0},
        {"Orvo.Game.GamesWon", "int", 0},
        {"Orvo.Game.GamesFailed", "int", 0},
        {"Orvo.Game.IsNewUser", "bool", true},
        {"Orvo.Game.History", "typeStack", json::array({"Pellora.Systems.GameStates.GameReadyState"})},
        {"Orvo.Sound.IsSoundEnabled", "bool", true},
        {"Orvo.Music.IsMusicEnabled", "bool", true},
        {"Orvo.Vibration.IsVibrationEnabled", "bool", false},
        {"Orvo.Score.Scores", "record", {{"BestScore", 0.0}, {"FinalScore", 0.0}}},
    };
    json disk = SaveOnDisk(run);
    ASSERT_TRUE(disk.is_object());
    // The size catches a key too many and the loop below a key missing, so together they pin the
    // exact set, on the disk and in memory.
    EXPECT_EQ(disk.size(), std::size(kKeys)) << disk.dump();
    EXPECT_EQ(save->Data().Count(), std::size(kKeys));
    for (const auto& k : kKeys) {
        ASSERT_TRUE(disk.contains(k.key)) << k.key;
        EXPECT_EQ(disk[k.key]["type"], k.type) << k.key;
        EXPECT_EQ(disk[k.key]["value"], k.value) << k.key;
        EXPECT_TRUE(save->Data().Contains(k.key)) << k.key;
    }
    run.w.world.Quit();
    // A record entry also names its class, which the table has no column for. `disk` is a parsed
    // copy, so it can still be read after the quit.
    EXPECT_EQ(disk["Orvo.Score.Scores"]["class"], "Pellora.Systems.Scores.SavedScores");
    EXPECT_EQ(run.Problems(), "");
}

TEST(SaveAcrossRuns, VibrationSwitchedOnInAFirstRunIsOnAfterTwoNextsAndARestart) {
    testing_support::TempFolder data("pellora-restart");
    {
        // The block ends this run before `again` opens the same folder; with both alive the second
        // would find the folder locked. The TempFolder stands outside the block so the files
        // outlast the first run.
        GameRun run({}, data.path.string());
        ToFirstTouch(run);
        run.Tick(20);  // the hand's fade-in
        engine::Vector2 gear;
        ASSERT_TRUE(Pellora::Autoplay::FindButtonToTap(run.w.world, "_OpenSettingsPopUp", gear));
        engine::EventSystem::Of(run.w.world).InjectPointerDown(0, gear);
        run.Tick();
        engine::EventSystem::Of(run.w.world).InjectPointerUp(0, gear);
        run.Tick(30);
        auto* popUp = Orvo::FindSystem<PopUpSystem>()->Get<SettingsPopUp>();
        ASSERT_NE(popUp, nullptr);
        ASSERT_FALSE(popUp->vibrationToggle->isOn()) << "a fresh install starts with vibration off";
        // Set through the toggle rather than the system, so the link from the popup to
        // VibrationSystem is tested too.
        popUp->vibrationToggle->SetIsOn(true);
        ASSERT_TRUE(Orvo::FindSystem<VibrationSystem>()->IsVibrationEnabled());
        // Closed before playing on, because a tap with the popup open would go to the popup and
        // not start the run.
        popUp->Disappear();
        run.Tick(30);

        WinAndNext(run);
        WinAndNext(run);
        ASSERT_NE(Orvo::FindSystem<VibrationSystem>(), nullptr) << "the service died with a level";
        EXPECT_TRUE(Orvo::FindSystem<VibrationSystem>()->IsVibrationEnabled());
        EXPECT_EQ(run.Problems(), "");
        Close(run);
    }
    GameRun again({}, data.path.string());
    // Asked before any tick of this run, so the save must have been read while the game was being
    // set up.
    EXPECT_FALSE(Orvo::FindSystem<SaveSystem>()->IsFirstRun());
    ASSERT_NE(Orvo::FindSystem<VibrationSystem>(), nullptr);
    EXPECT_TRUE(Orvo::FindSystem<VibrationSystem>()->IsVibrationEnabled());
    ASSERT_TRUE(again.TickUntil([&] { return again.events.Count("LevelLoadedEvent") > 0; }));
    // Starting at level 1, two wins lead to level 3.
    EXPECT_EQ(again.levels()->CurrentLevelNumber(), 3);
    EXPECT_EQ(again.states()->GamesWon(), 2);
    EXPECT_EQ(again.Problems(), "");
}

// Each of these reaches the disk at the end of its frame, without a pause; quitting adds nothing.
TEST(SaveAcrossRuns, ALevelsEndAndEachSettingReachTheDiskAtOnceAndQuittingWritesNothing) {
    // Each case does one thing and names the key it should change. The expected settings are the
    // opposite of the first-launch defaults: sound and music go from on to off, vibration from off
    // to on.
    const struct {
        const char* name;
        std::function<void(GameRun&)> act;
        const char* key;
        json expected;
    } kCases[] = {
        {"won", [](GameRun& r) { r.states()->WinGame(); }, "Orvo.Game.GamesWon", 1},
        {"won: the next level", [](GameRun& r) { r.states()->WinGame(); }, "Orvo.Level.CurrentLevelNumber",
         2},
        {"failed", [](GameRun& r) { r.states()->FailGame(); }, "Orvo.Game.GamesFailed", 1},
        {"sound", [](GameRun&) { Orvo::GetSystem<SoundNs::SoundSystem>()->ChangeSoundStatus(); },
         "Orvo.Sound.IsSoundEnabled", false},
        {"music", [](GameRun&) { Orvo::GetSystem<MusicNs::MusicSystem>()->ChangeMusicStatus(); },
         "Orvo.Music.IsMusicEnabled", false},
        {"vibration", [](GameRun&) { Orvo::GetSystem<VibrationSystem>()->ChangeVibrationStatus(); },
         "Orvo.Vibration.IsVibrationEnabled", true},
    };
    for (const auto& c : kCases) {
        // A new run for each case, so the counters start from 0 and one win or failure gives
        // exactly 1.
        GameRun run;
        ToPlaying(run);
        c.act(run);
        UntilSaved(run);
        json disk = SaveOnDisk(run);
        EXPECT_EQ(Value(disk, c.key), c.expected) << c.name;
        EXPECT_EQ(Value(disk, "Orvo.Game.GamesStarted"), 1) << c.name << ": the whole save, not one key";

        std::string before = testing_support::ReadWholeFile(run.w.savePath());
        run.states()->StartGame();  // a change that only a later save would take
        run.w.world.Quit();
        // Waits for any write the quit might have queued; without it the comparison could pass
        // only because such a write came late.
        run.w.platform().writer().Flush();
        EXPECT_EQ(testing_support::ReadWholeFile(run.w.savePath()), before) << c.name << ": quitting wrote";
    }
}

TEST(SaveAcrossRuns, ASecondInstanceOnTheDataFolderSaysSoAndWritesNothing) {
    testing_support::TempFolder data("pellora-second");
    // The first instance: a lock held by another open of the lock file, as another process holds it.
    int other = ::open((data.path / engine::DataFolder::kLockFileName).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    // flock ties the lock to this open of the file, not to the process, so the game's own open in
    // the same process is refused just as it would be in another one.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    {
        GameRun run({}, data.path.string());
        EXPECT_TRUE(run.w.log.Contains(engine::LogType::Warning, "Another instance of the game is running"));
        ToPlaying(run);
        run.states()->WinGame();
        UntilSaved(run);
        EXPECT_TRUE(run.states()->IsGameWon()) << "it plays on";
        Close(run);
        // The warning about the other instance is in the log, yet Problems() is expected to stay
        // empty.
        EXPECT_EQ(run.Problems(), "");
    }
    // The run has won a level and been paused by then, both of which normally save, so the missing
    // files show that writing is off altogether.
    EXPECT_FALSE(std::filesystem::exists(data.path / "Save.dat"));
    EXPECT_FALSE(std::filesystem::exists(data.path / "prefs.json"));
    EXPECT_FALSE(std::filesystem::exists(data.path / "analytics.jsonl"));
    ::close(other);
    // Once the other one is gone, the next start writes again.
    GameRun next({}, data.path.string());
    ToPlaying(next);
    Close(next);
    EXPECT_TRUE(std::filesystem::exists(data.path / "Save.dat"));
}

TEST(SaveAcrossRuns, CountersAtTheLimitStayThereAndATooLargeSavedValueReadsAsTheLimit) {
    testing_support::TempFolder data("pellora-limits");
    const int kMax = std::numeric_limits<int>::max();
    // 99999999999 does not fit an int, whose maximum is 2147483647, so it should read as that
    // maximum. The other counters already stand there, and the start and win below try to push
    // them one further. Only the current level has room and goes from 1 to 2.
    json save = {
        {"Orvo.Level.CurrentLevelNumber", {{"type", "int"}, {"value", 1}}},
        {"Orvo.Level.HighestLevelNumber", {{"type", "int"}, {"value", kMax}}},
        {"Orvo.Game.GamesStarted", {{"type", "int"}, {"value", kMax}}},
        {"Orvo.Game.GamesWon", {{"type", "int"}, {"value", 99999999999LL}}},
        {"Orvo.Game.GamesFailed", {{"type", "int"}, {"value", kMax}}},
    };
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before GameRun reads it.
    std::ofstream(data.path / "Save.dat") << save.dump();
    GameRun run({}, data.path.string());
    EXPECT_FALSE(Orvo::FindSystem<SaveSystem>()->IsFirstRun()) << "the save was thrown away";
    EXPECT_TRUE(run.w.log.Contains(engine::LogType::Warning, "'Orvo.Game.GamesWon' holds 99999999999"));
    ToPlaying(run);
    run.states()->WinGame();
    UntilSaved(run);
    EXPECT_EQ(run.states()->GamesStarted(), kMax);
    EXPECT_EQ(run.states()->GamesWon(), kMax);
    EXPECT_EQ(run.levels()->HighestLevelNumber(), kMax);
    EXPECT_EQ(run.levels()->CurrentLevelNumber(), 2);
    json disk = SaveOnDisk(run);
    // The limit, not the oversized number, is what goes back to the disk.
    EXPECT_EQ(Value(disk, "Orvo.Game.GamesWon"), kMax);
    EXPECT_EQ(Value(disk, "Orvo.Level.HighestLevelNumber"), kMax);
    // The analytics reports name the level the counters give, never a wrapped-round one.
    std::ifstream analytics(data.path / "analytics.jsonl");
    int lines = 0;
    for (std::string line; std::getline(analytics, line); ++lines)
        EXPECT_EQ(json::parse(line)["level"], kMax) << line;
    // Without this count an empty file would pass, as the loop would have checked nothing.
    EXPECT_EQ(lines, 2);
    // The failure counter was saved at the limit as well, and one more failure must leave it
    // there.
    run.states()->FailGame();
    EXPECT_EQ(run.states()->GamesFailed(), kMax);
    Close(run);
}

TEST(SaveAcrossRuns, ALevelNumberBelowOneOrANegativeCounterReadsAsTheLeastUsableValueWithAWarning) {
    testing_support::TempFolder data("pellora-below");
    // Levels have a floor of 1 and counters a floor of 0. So -5 and 0 both read as level 1, while
    // -1 started and the lowest int won both read as 0 and become 1 after one start and one win.
    // The 3 failures are in range and stay 3.
    json save = {
        {"Orvo.Level.CurrentLevelNumber", {{"type", "int"}, {"value", -5}}},
        {"Orvo.Level.HighestLevelNumber", {{"type", "int"}, {"value", 0}}},
        {"Orvo.Game.GamesStarted", {{"type", "int"}, {"value", -1}}},
        {"Orvo.Game.GamesWon", {{"type", "int"}, {"value", std::numeric_limits<int>::min()}}},
        {"Orvo.Game.GamesFailed", {{"type", "int"}, {"value", 3}}},
    };
    std::ofstream(data.path / "Save.dat") << save.dump();
    GameRun run({}, data.path.string());
    // Each warning names the key, the value found and the floor it fell below.
    for (const char* key : {"'Orvo.Level.CurrentLevelNumber' is -5, below 1", "'Orvo.Level.HighestLevelNumber' is 0, below 1",
                            "'Orvo.Game.GamesStarted' is -1, below 0", "'Orvo.Game.GamesWon' is -2147483648, below 0"})
        EXPECT_TRUE(run.w.log.Contains(engine::LogType::Warning, key)) << key;
    EXPECT_FALSE(run.w.log.Contains(engine::LogType::Warning, "GamesFailed")) << "a usable value is kept";
    EXPECT_EQ(run.levels()->CurrentLevelNumber(), 1);
    EXPECT_EQ(run.levels()->HighestLevelNumber(), 1);
    ToPlaying(run);
    run.states()->WinGame();
    UntilSaved(run);
    EXPECT_EQ(run.states()->GamesStarted(), 1);
    EXPECT_EQ(run.states()->GamesWon(), 1);
    EXPECT_EQ(run.states()->GamesFailed(), 3);
    EXPECT_EQ(run.levels()->CurrentLevelNumber(), 2);
    std::ifstream analytics(data.path / "analytics.jsonl");
    for (std::string line; std::getline(analytics, line);) EXPECT_EQ(json::parse(line)["level"], 1) << line;
    Close(run);
}
