#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "FrameworkTestWorld.h"
#include "StandInServices.h"
#include "engine/platform/Base64.h"

using namespace framework_tests;
using Pellora::Orvo;
using Pellora::Systems::DataFormat;
using Pellora::Systems::SaveData;
using Pellora::Systems::SaveDataSerializer;
using Pellora::Systems::SaveFormat;
using Pellora::Systems::SaveSystem;
using Pellora::Systems::TypeNameStack;

namespace {

// Opened in binary mode so that no line ending is translated and comparisons are byte for byte.
// The empty braces are the end-of-stream iterator; a file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Replaces what the file held. The stream is a temporary, so it is closed, and the bytes written
// out, by the end of the statement.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A complete save as the stand-ins write it, with recognisable values.
SaveData PlayedSave() {
    SaveData d;
    d.Set("Orvo.Level.CurrentLevelNumber", 7);
    d.Set("Orvo.Level.HighestLevelNumber", 9);
    d.Set("Orvo.Game.GamesStarted", 12);
    d.Set("Orvo.Game.GamesWon", 5);
    d.Set("Orvo.Game.GamesFailed", 7);
    d.Set("Orvo.Game.IsNewUser", false);
    auto history = std::make_shared<TypeNameStack>();
    history->Push("Pellora.Systems.GameStates.GameReadyState");
    d.Set("Orvo.Game.History", history);
    d.Set("Orvo.Sound.IsSoundEnabled", false);
    d.Set("Orvo.Music.IsMusicEnabled", true);
    d.Set("Orvo.Vibration.IsVibrationEnabled", true);
    auto scores = std::make_shared<ScoresRecord>();
    scores->FinalScore = 40;
    scores->BestScore = 120.5;
    d.Set("Orvo.Score.Scores", std::static_pointer_cast<engine::Object>(scores));
    d.Set("Orvo.Currency.Coin", 1234.5);
    return d;
}

struct SaveSystemTest : ::testing::Test {
    FrameworkTestWorld w;
    void Launch(DataFormat format = DataFormat::JSON) {
        w.AddAppSystem(format);
        StartStandIns();
    }
    void StoreFile(const SaveData& d, SaveFormat format = SaveFormat::JSON) {
        WriteAll(w.savePath(), SaveDataSerializer::Serialize(d, format));
    }
    // Preferences hold text, so the save's raw bytes are stored as Base64; Encode must match what
    // the service decodes.
    void StoreBackup(const std::string& bytes) {
        w.prefs().SetString(SaveSystem::SavePrefsBackupKey(), engine::Base64::Encode(bytes));
    }
};

}  // namespace

TEST_F(SaveSystemTest, FirstLaunchHoldsTheElevenDefaultsAndWritesNothingUntilTheFirstSave) {
    Launch();
    SaveSystem* save = w.save();
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->IsFirstRun());
    EXPECT_TRUE(w.log.Contains("First run..."));
    // Two level keys, five game keys, one each for sound, music and vibration, and the scores
    // record: 2 + 5 + 3 + 1 = 11.
    EXPECT_EQ(save->Data().Count(), 11u);
    EXPECT_EQ(save->Get("Orvo.Level.CurrentLevelNumber", 0), 1);
    EXPECT_EQ(save->Get("Orvo.Level.HighestLevelNumber", 0), 1);
    // The fallback differs from the expected value here and below, so a key that was never stored
    // fails the check instead of passing by chance.
    EXPECT_EQ(save->Get("Orvo.Game.GamesStarted", -1), 0);
    EXPECT_EQ(save->Get("Orvo.Game.GamesWon", -1), 0);
    EXPECT_EQ(save->Get("Orvo.Game.GamesFailed", -1), 0);
    EXPECT_TRUE(save->Get("Orvo.Game.IsNewUser", false));
    EXPECT_TRUE(save->Get("Orvo.Game.History", std::shared_ptr<TypeNameStack>())->empty());
    EXPECT_TRUE(save->Get("Orvo.Sound.IsSoundEnabled", false));
    EXPECT_TRUE(save->Get("Orvo.Music.IsMusicEnabled", false));
    // The member is initialised to true and SetDefaults turns it off, so false here means the
    // default was taken after SetDefaults ran.
    EXPECT_FALSE(save->Get("Orvo.Vibration.IsVibrationEnabled", true));
    EXPECT_EQ(save->Get("Orvo.Score.Scores", std::shared_ptr<ScoresRecord>())->BestScore, 0);

    // Nothing is written at 89 seconds and a save exists at 90.5, which places the first periodic
    // save between the two.
    w.TickSeconds(89);
    EXPECT_FALSE(SaveSystem::HasSave());
    EXPECT_FALSE(SaveSystem::HasBackup());
    w.TickSeconds(1.5f);
    w.platform().writer().Flush();  // the periodic save writes on the writing thread
    EXPECT_TRUE(SaveSystem::HasSave());
    EXPECT_TRUE(SaveSystem::HasBackup());
    EXPECT_TRUE(w.log.Contains("Saving data to local..."));
}

TEST_F(SaveSystemTest, AStartWithStorageLoadsEverySavedMemberAfterItsDefaults) {
    StoreFile(PlayedSave());
    // The call list is shared by the whole test program and still holds the calls of earlier
    // tests.
    Calls().clear();
    Launch();
    EXPECT_FALSE(w.save()->IsFirstRun());
    EXPECT_TRUE(w.log.Contains("Loading from local..."));
    auto* level = Orvo::GetSystem<LevelStandIn>();
    EXPECT_EQ(level->currentLevelNumber, 7);
    EXPECT_EQ(level->highestLevelNumber, 9);
    auto* game = Orvo::GetSystem<GameStateStandIn>();
    EXPECT_EQ(game->gamesStarted, 12);
    EXPECT_FALSE(game->isNewUser);
    EXPECT_EQ(game->gameStateHistory->Peek(), "Pellora.Systems.GameStates.GameReadyState");
    EXPECT_TRUE(Orvo::GetSystem<VibrationStandIn>()->isVibrationEnabled);
    EXPECT_EQ(Orvo::GetSystem<ScoreStandIn>()->savedScores->BestScore, 120.5);
    EXPECT_EQ(w.save()->Get("Orvo.Currency.Coin", 0.0), 1234.5);
    std::vector<std::string> levelCalls;
    for (const auto& c : Calls())
        if (c.rfind("LevelStandIn.", 0) == 0) levelCalls.push_back(c);
    EXPECT_EQ(levelCalls, (std::vector<std::string>{"LevelStandIn.SetDefaults", "LevelStandIn.PostLoad",
                                                    "LevelStandIn.Initialize"}));
}

TEST_F(SaveSystemTest, AKeyMissingFromAnOlderFileGetsItsDefault) {
    // Copies the full save but for one key, as if it had been written before that key existed.
    SaveData older;
    for (const auto& [key, value] : PlayedSave())
        if (key != "Orvo.Vibration.IsVibrationEnabled") older.Set(key, value);
    StoreFile(older);
    Launch();
    EXPECT_FALSE(Orvo::GetSystem<VibrationStandIn>()->isVibrationEnabled);
    // The default also enters the save data: with the key absent, Get would return the fallback
    // true.
    EXPECT_FALSE(w.save()->Get("Orvo.Vibration.IsVibrationEnabled", true));
    EXPECT_EQ(Orvo::GetSystem<LevelStandIn>()->currentLevelNumber, 7);
}

TEST_F(SaveSystemTest, RecordsAreSharedBetweenTheMemberAndTheSaveData) {
    StoreFile(PlayedSave());
    Launch();
    auto* score = Orvo::GetSystem<ScoreStandIn>();
    auto stored = w.save()->Get("Orvo.Score.Scores", std::shared_ptr<ScoresRecord>());
    // Member and save data hold one object, not two equal ones. A change made through the member
    // is therefore in the save data at once, without a call to Save.
    EXPECT_EQ(stored.get(), score->savedScores.get());
    score->savedScores->BestScore = 999;
    EXPECT_EQ(w.save()->Get("Orvo.Score.Scores", std::shared_ptr<ScoresRecord>())->BestScore, 999);
}

TEST_F(SaveSystemTest, KeyAndValueGuardsChangeNothing) {
    Launch();
    SaveSystem* save = w.save();
    size_t before = save->Data().Count();
    save->Set("", 3);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Key is null or empty"));
    save->Set("Orvo.Score.Scores", std::shared_ptr<ScoresRecord>());
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Value is null"));
    EXPECT_NE(save->Get("Orvo.Score.Scores", std::shared_ptr<ScoresRecord>()), nullptr);
    // SetDefault fills only a key that is absent; the level stays 1, not 50.
    save->SetDefault("Orvo.Level.CurrentLevelNumber", 50);
    EXPECT_EQ(save->Get("Orvo.Level.CurrentLevelNumber", 0), 1);
    EXPECT_EQ(save->Get("", 42), 42);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Key is null or empty. Returning default value for requested type."));
    EXPECT_EQ(save->Get("Orvo.Nothing", 5), 5);
    // Asking for an absent or empty key returns the fallback without adding an entry, and the
    // refused Set calls add none either.
    EXPECT_EQ(save->Data().Count(), before);
    // The fallback's type is the type asked for. An int is not converted to double, and a stack is
    // not handed out as a record: both requests throw.
    EXPECT_THROW(save->Get("Orvo.Level.CurrentLevelNumber", 1.0), engine::Error);
    EXPECT_THROW(save->Get("Orvo.Game.History", std::shared_ptr<ScoresRecord>()), engine::Error);
}

TEST_F(SaveSystemTest, NullTargetsAreNamedInTheLog) {
    Launch();
    // A null pointer carries no object to ask for its name, so the cast supplies the type from
    // which the logged name comes. Load logs the name as declared, while Save and SaveDefaults log
    // it in capitals.
    w.save()->Load(static_cast<LevelStandIn*>(nullptr));
    w.save()->Save(static_cast<LevelStandIn*>(nullptr));
    w.save()->SaveDefaults(static_cast<LevelStandIn*>(nullptr));
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Loading error: Pellora.Tests.LevelStandIn is null."));
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Saving error: PELLORA.TESTS.LEVELSTANDIN is null."));
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Saving defaults error: PELLORA.TESTS.LEVELSTANDIN is null."));
}

TEST_F(SaveSystemTest, GoingToTheBackgroundWritesAndComingBackReadsAndReloads) {
    StoreFile(PlayedSave());
    Launch();
    auto* level = Orvo::GetSystem<LevelStandIn>();
    // Only the member changes, with no Set or Save call, so finding 8 on disk shows that pausing
    // collects the members before it writes.
    level->currentLevelNumber = 8;
    w.world.SendApplicationPause(true);

    SaveData onDisk;
    std::string error;
    ASSERT_TRUE(SaveDataSerializer::Deserialize(ReadAll(w.savePath()), onDisk, error)) << error;
    EXPECT_EQ(std::get<int>(*onDisk.Find("Orvo.Level.CurrentLevelNumber")), 8);
    auto backup = engine::Base64::Decode(w.prefs().GetString(SaveSystem::SavePrefsBackupKey()));
    ASSERT_TRUE(backup);
    // File and backup come from the same bytes; only the Base64 layer differs.
    EXPECT_EQ(*backup, ReadAll(w.savePath()));
    // The preferences must already be stored by now, since a paused application may be ended
    // without further notice.
    EXPECT_FALSE(w.prefs().hasUnsavedChanges());

    // Another copy of the game changed the file meanwhile: coming back reads it.
    SaveData changed = PlayedSave();
    changed.Set("Orvo.Level.CurrentLevelNumber", 30);
    StoreFile(changed);
    w.world.SendApplicationPause(false);
    EXPECT_EQ(level->currentLevelNumber, 30);
    EXPECT_TRUE(w.save()->IsPeriodicSaveRunning());
}

TEST_F(SaveSystemTest, AFirstRunStaysAFirstRunAfterComingBack) {
    Launch();
    auto* level = Orvo::GetSystem<LevelStandIn>();
    level->currentLevelNumber = 4;
    w.world.SendApplicationPause(true);
    // The pause wrote level 4. Had the return read that file, the member would go back from 6 to
    // 4, so 6 shows that a first run does not reload.
    level->currentLevelNumber = 6;
    w.world.SendApplicationPause(false);
    EXPECT_TRUE(w.save()->IsFirstRun());
    EXPECT_EQ(level->currentLevelNumber, 6);
}

TEST_F(SaveSystemTest, RestartingThePeriodicSaveKeepsOneRoutine) {
    Launch();
    // Each return to the foreground restarts the periodic save; without stopping the earlier
    // routine, several would run side by side.
    w.world.SendApplicationPause(false);
    w.world.SendApplicationPause(false);
    w.log.Clear();
    // Long enough for one period but not for two, so a second write could come only from a second
    // routine.
    w.TickSeconds(91);
    w.platform().writer().Flush();
    size_t writes = 0;
    for (const auto& e : w.log.entries) writes += e.message == "Saving data to local..." ? 1 : 0;
    EXPECT_EQ(writes, 1u);
}

TEST_F(SaveSystemTest, TheFileIsWrittenInTheSetFormatAndReadWhateverItsFormat) {
    StoreFile(PlayedSave(), SaveFormat::Binary);
    Launch(DataFormat::JSON);
    EXPECT_EQ(Orvo::GetSystem<LevelStandIn>()->currentLevelNumber, 7);
    w.save()->Write();
    // A JSON save opens with a brace and a binary one with 0xD9, so the first byte tells which
    // format was written.
    EXPECT_EQ(ReadAll(w.savePath()).front(), '{');
}

TEST_F(SaveSystemTest, BinaryFormatWritesTheBinaryLayout) {
    Launch(DataFormat::Binary);
    w.save()->Write();
    std::string bytes = ReadAll(w.savePath());
    ASSERT_GE(bytes.size(), 3u);
    // Plain char may be signed, and then 0xD9 would compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xD9);
    SaveData back;
    // Starts as the wrong answer, so the check below passes only if Deserialize really sets it.
    SaveFormat found = SaveFormat::JSON;
    std::string error;
    ASSERT_TRUE(SaveDataSerializer::Deserialize(bytes, back, error, &found)) << error;
    EXPECT_EQ(found, SaveFormat::Binary);
    EXPECT_EQ(back.Count(), 11u);
}

TEST_F(SaveSystemTest, ACorruptFileWithAGoodBackupLoadsTheBackupAndIsKeptAside) {
    std::string good = SaveDataSerializer::Serialize(PlayedSave(), SaveFormat::JSON);
    // Half of the text has lost its closing braces and cannot be parsed.
    WriteAll(w.savePath(), good.substr(0, good.size() / 2));
    StoreBackup(good);
    Launch();
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Reading error: "));
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Reading save data from Keepbox..."));
    EXPECT_FALSE(w.save()->IsFirstRun());
    EXPECT_EQ(Orvo::GetSystem<LevelStandIn>()->currentLevelNumber, 7);

    // Loading from the backup leaves the damaged file in place; it is moved aside only by the next
    // write. Its bytes are read here first, because that write puts a new save at the same path.
    std::string damaged = ReadAll(w.savePath());
    w.save()->Write();
    EXPECT_EQ(ReadAll(w.savePath() + ".corrupt"), damaged);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, w.savePath() + " aside to " + w.savePath() + ".corrupt"));
    SaveData rewritten;
    std::string error;
    EXPECT_TRUE(SaveDataSerializer::Deserialize(ReadAll(w.savePath()), rewritten, error)) << error;
}

TEST_F(SaveSystemTest, BothCopiesBadComeUpAsAFirstRunAndLoseNeither) {
    // Well-formed JSON whose tag says int while the value is text, so it fails on its content and
    // not on its syntax. The backup fails a step earlier, as spaces and an exclamation mark are
    // not Base64.
    WriteAll(w.savePath(), "{\"Orvo.Level.CurrentLevelNumber\": {\"type\": \"int\", \"value\": \"seven\"}}");
    w.prefs().SetString(SaveSystem::SavePrefsBackupKey(), "not base64 at all!");
    Launch();
    EXPECT_TRUE(w.save()->IsFirstRun());
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "'Orvo.Level.CurrentLevelNumber'"));
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Reading error: backup 'Pellora_BACKUP'"));
    EXPECT_EQ(Orvo::GetSystem<LevelStandIn>()->currentLevelNumber, 1);

    // The first write would replace both bad copies, so it first keeps the file under a .corrupt
    // name and the backup under a second preferences key.
    w.save()->Write();
    EXPECT_TRUE(std::filesystem::exists(w.savePath() + ".corrupt"));
    EXPECT_EQ(w.prefs().GetString("Pellora_BACKUP_CORRUPT"), "not base64 at all!");
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "'Pellora_BACKUP' under 'Pellora_BACKUP_CORRUPT'"));
}

TEST_F(SaveSystemTest, AnUnwritableFileStillWritesTheBackup) {
    Launch();
    std::filesystem::create_directory(w.savePath());  // a folder where the file should go
    w.save()->Write();
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Writing error: "));
    // The two copies are written independently: a failed file is logged and does not stop the
    // backup.
    EXPECT_TRUE(SaveSystem::HasBackup());
}

TEST_F(SaveSystemTest, DeletingTheSaveAndTheBackup) {
    Launch();
    w.save()->Write();
    w.prefs().Save();
    SaveSystem::DeleteSave();
    EXPECT_FALSE(SaveSystem::HasSave());
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Save deleted successfully: " + w.savePath()));
    SaveSystem::DeleteBackup();
    EXPECT_FALSE(SaveSystem::HasBackup());
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Backup deleted successfully: Keepbox key =  Pellora_BACKUP"));
    w.log.Clear();
    // Deleting what is no longer there does nothing and logs nothing, hence the cleared log.
    SaveSystem::DeleteSave();
    SaveSystem::DeleteBackup();
    EXPECT_TRUE(w.log.entries.empty());
}

TEST_F(SaveSystemTest, AStoredValueOfTheWrongTypeLeavesTheMemberAlone) {
    SaveData d = PlayedSave();
    // The file itself stays valid and only this one key has an unexpected type. The mismatch
    // therefore shows when the member is loaded, where it costs that member alone: it keeps its
    // default 1 while the highest level still loads as 9.
    d.Set("Orvo.Level.CurrentLevelNumber", true);
    StoreFile(d);
    Launch();
    EXPECT_EQ(Orvo::GetSystem<LevelStandIn>()->currentLevelNumber, 1);
    EXPECT_EQ(Orvo::GetSystem<LevelStandIn>()->highestLevelNumber, 9);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "'Orvo.Level.CurrentLevelNumber' holds a bool value"));
}

// Damaged storage of every kind, in both formats, as the file and as the backup: the game comes
// up, says what it read, and never takes damaged bytes for a save.
TEST(SaveSystemBadInput, EveryDamagedCopyComesUpAndSaysWhatItDid) {
    struct Damage {
        const char* name;
        // Takes the good bytes and returns the damaged ones. The lambdas capture nothing, so they
        // convert to this plain function pointer.
        std::string (*apply)(std::string bytes, SaveFormat format);
    };
    const Damage damages[] = {
        {"empty", [](std::string, SaveFormat) { return std::string(); }},
        {"truncated", [](std::string b, SaveFormat) { return b.substr(0, b.size() * 2 / 3); }},
        {"cut to one byte", [](std::string b, SaveFormat) { return b.substr(0, 1); }},
        {"bit-flipped type tag", [](std::string b, SaveFormat) {
             // Flipping bit 0x20 changes the case of a letter: i (0x69) becomes I (0x49), and the
             // tag int turns into Int, an unknown type. The length stays the same, so the layout
             // around it remains intact in both formats.
             b[b.find("int")] ^= 0x20;
             return b;
         }},
        {"wrong-typed value", [](std::string, SaveFormat f) {
             nlohmann::json tree = {{"Orvo.Level.CurrentLevelNumber", {{"type", "int"}, {"value", "seven"}}}};
             if (f == SaveFormat::JSON) return tree.dump();
             // The binary variant needs the mark in front, or it would be refused for that and
             // never reach the wrong value.
             std::string b = "\xD9\xD9\xF7";
             nlohmann::json::to_cbor(tree, b);
             return b;
         }},
        {"garbage", [](std::string b, SaveFormat) { return std::string(b.size(), '\x9f'); }},
    };
    for (SaveFormat format : {SaveFormat::JSON, SaveFormat::Binary}) {
        for (const Damage& damage : damages) {
            for (bool inBackup : {false, true}) {
                SCOPED_TRACE(::testing::Message() << damage.name << (format == SaveFormat::JSON ? " JSON" : " binary")
                                                  << (inBackup ? " backup" : " file"));
                // A new world for each round, so no file, backup or log entry carries over from
                // the one before.
                FrameworkTestWorld w;
                SaveData d;
                d.Set("Orvo.Level.CurrentLevelNumber", 7);
                d.Set("Orvo.Currency.Coin", 2.5);
                std::string bad = damage.apply(SaveDataSerializer::Serialize(d, format), format);
                // Only one of the two places is filled, so no good copy can stand in for the
                // damaged one.
                if (inBackup) w.prefs().SetString(SaveSystem::SavePrefsBackupKey(), engine::Base64::Encode(bad));
                else WriteAll(w.savePath(), bad);
                w.AddAppSystem();
                // Asking for the system starts it, and its members are loaded or given defaults
                // then.
                Orvo::GetSystem<LevelStandIn>();
                SaveData check;
                std::string why;
                // The serializer itself decides which outcome to expect, so the table need not say
                // which damage is fatal. A copy it still accepts must count as a save; a refused
                // one must lead to a first run with a logged reason and default values.
                bool stillReadable = SaveDataSerializer::Deserialize(bad, check, why);
                if (stillReadable) {
                    EXPECT_FALSE(w.save()->IsFirstRun());
                } else {
                    EXPECT_TRUE(w.save()->IsFirstRun());
                    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Reading error: "));
                    EXPECT_EQ(Orvo::GetSystem<LevelStandIn>()->currentLevelNumber, 1);
                }
            }
        }
    }
}
