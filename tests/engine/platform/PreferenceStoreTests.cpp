/*
 * Checks that the preference store keeps typed values in memory, writes them to one file on Save,
 * and reads them back when another store is built on the same path. Save writes a temporary file
 * first and then renames it over the old one, so the tests interrupt it between those steps and
 * expect the old file to survive. Unreadable files must be moved aside, not lost. The fixture
 * captures the log, because failures are reported there as well as through return values and
 * paths.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PreferenceStore.h"
#include "support/TempDataFolder.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {
// Binary mode keeps the bytes exact, so contents from before and after a failed save can be
// compared. A missing file also gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// Replaces earlier content. The stream closes on return, so a store opened next sees the whole
// text.
void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The folder is declared before the file path because the path's initializer calls it. The log is
// registered by address, so the destructor unregisters it before the members are destroyed.
struct PreferenceStoreTest : ::testing::Test {
    testing_support::TempDataFolder data;
    engine::CaptureSink log;
    std::string file = data.File("prefs.json");
    PreferenceStoreTest() { engine::Log::AddSink(&log); }
    ~PreferenceStoreTest() override { engine::Log::RemoveSink(&log); }
};
}  // namespace

TEST_F(PreferenceStoreTest, ValuesByKeyWithTheirTypes) {
    PreferenceStore prefs(file);
    EXPECT_FALSE(prefs.HasKey("a"));
    prefs.SetString("a", "text");
    prefs.SetInt("b", 42);
    prefs.SetFloat("c", 0.25f);
    EXPECT_TRUE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetString("a"), "text");
    EXPECT_EQ(prefs.GetInt("b"), 42);
    EXPECT_FLOAT_EQ(prefs.GetFloat("c"), 0.25f);
    // Another type than the stored one reads as the default.
    EXPECT_EQ(prefs.GetInt("a", 7), 7);
    EXPECT_EQ(prefs.GetString("b", "d"), "d");
    // Numbers are not converted either: the stored integer 42 reads as the default 1.5, not as
    // 42.0.
    EXPECT_FLOAT_EQ(prefs.GetFloat("b", 1.5f), 1.5f);
    EXPECT_EQ(prefs.GetInt("missing", -3), -3);
    // Setting with another type replaces.
    prefs.SetInt("a", 5);
    EXPECT_EQ(prefs.GetInt("a"), 5);
    // A key holds one value at a time, so the earlier text is gone and not hidden behind the
    // integer.
    EXPECT_EQ(prefs.GetString("a", "none"), "none");
    prefs.DeleteKey("a");
    EXPECT_FALSE(prefs.HasKey("a"));
    prefs.DeleteAll();
    EXPECT_EQ(prefs.Count(), 0u);
}

TEST_F(PreferenceStoreTest, SaveWritesAFileThatLoadsBack) {
    {
        PreferenceStore prefs(file);
        prefs.SetString("Pellora_BACKUP", "QUJDRA==");
        prefs.SetString("empty", "");
        // The explicit length keeps all four bytes, since a plain C string would end at the zero
        // byte after two. The first bytes are not valid UTF-8 and must still come back unchanged.
        prefs.SetString("binary", std::string("\xff\xfe\x00z", 4));
        prefs.SetString("unicode", "ça va? 日本");
        prefs.SetInt("min", INT32_MIN);
        prefs.SetFloat("pi", 3.14159274f);
        // JSON has no number for infinity or NaN, so a plain numeric value could not carry these
        // two.
        prefs.SetFloat("inf", INFINITY);
        prefs.SetFloat("nan", NAN);
        EXPECT_FALSE(fs::exists(file)) << "nothing is written before Save";
        ASSERT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.hasUnsavedChanges());
    }
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(engine::AtomicFile::TemporaryFiles(file).empty());
    PreferenceStore again(file);
    EXPECT_EQ(again.Count(), 8u);
    EXPECT_EQ(again.GetString("Pellora_BACKUP"), "QUJDRA==");
    EXPECT_TRUE(again.HasKey("empty"));
    EXPECT_EQ(again.GetString("binary"), std::string("\xff\xfe\x00z", 4));
    EXPECT_EQ(again.GetString("unicode"), "ça va? 日本");
    EXPECT_EQ(again.GetInt("min"), INT32_MIN);
    // Exact equality on purpose: the saved text must carry enough digits to restore the same
    // float.
    EXPECT_EQ(again.GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(again.GetFloat("inf"), INFINITY);
    // NaN compares unequal even to itself, so equality cannot be used here.
    EXPECT_TRUE(std::isnan(again.GetFloat("nan")));
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(PreferenceStoreTest, DeletionsReachTheFileOnSave) {
    {
        PreferenceStore prefs(file);
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        // Both keys must be on disk first; otherwise the second save would only show that a
        // deleted key is not written, not that it leaves an existing file.
        prefs.Save();
        prefs.DeleteKey("a");
        prefs.Save();
    }
    PreferenceStore again(file);
    EXPECT_FALSE(again.HasKey("a"));
    EXPECT_EQ(again.GetInt("b"), 2);
}

TEST_F(PreferenceStoreTest, CrashBetweenWritingAndRenamingKeepsTheOldFile) {
    {
        PreferenceStore prefs(file);
        prefs.SetInt("level", 3);
        ASSERT_TRUE(prefs.Save());
    }
    const std::string before = ReadAll(file);
    {
        PreferenceStore prefs(file);
        prefs.SetInt("level", 4);
        prefs.SetString("new", "value");
        bool reachedRename = false;
        // The hook runs just before the rename, and returning false abandons the save there.
        prefs.SetBeforeRenameHookForTests([&] {
            reachedRename = true;
            return false;  // the "crash": the new file is complete on disk, the rename never happens
        });
        EXPECT_FALSE(prefs.Save());
        EXPECT_TRUE(reachedRename);
        // The changes still count as unsaved after the failure, because the file does not hold
        // them.
        EXPECT_TRUE(prefs.hasUnsavedChanges());
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot save"));
    }
    EXPECT_EQ(ReadAll(file), before) << "the old file is untouched";
    EXPECT_EQ(engine::AtomicFile::TemporaryFiles(file).size(), 1u) << "the crash left the temporary file";
    // Drops the error expected above, so that the final count of zero covers only the recovery.
    log.Clear();
    {
        PreferenceStore prefs(file);
        EXPECT_EQ(prefs.GetInt("level"), 3);
        EXPECT_FALSE(prefs.HasKey("new"));
        EXPECT_EQ(prefs.setAsidePath(), "");
        // The next save succeeds and removes the stale temporary file.
        prefs.SetInt("level", 5);
        EXPECT_TRUE(prefs.Save());
    }
    EXPECT_TRUE(engine::AtomicFile::TemporaryFiles(file).empty());
    EXPECT_EQ(PreferenceStore(file).GetInt("level"), 5);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

using PreferenceStoreDeathTest = PreferenceStoreTest;

// GoogleTest runs suites whose names end in DeathTest before the others. Unlike the simulated
// crash above, here a real process ends in the middle of the save.
TEST_F(PreferenceStoreDeathTest, ProcessKilledBeforeTheRenameKeepsTheOldFile) {
    // "fast": the child is a fork of this very test, with the same data folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    {
        PreferenceStore prefs(file);
        prefs.SetInt("level", 3);
        ASSERT_TRUE(prefs.Save());
    }
    const std::string before = ReadAll(file);
    // The child leaves through _exit, which skips destructors, so it does not delete the data
    // folder it shares with the parent. Exit code 7 shows that the hook was reached; if Save
    // returned instead, the check would fail.
    EXPECT_EXIT(
        {
            PreferenceStore prefs(file);
            prefs.SetInt("level", 9);
            prefs.SetBeforeRenameHookForTests([]() -> bool { _exit(7); });
            prefs.Save();
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(PreferenceStore(file).GetInt("level"), 3);
}

TEST_F(PreferenceStoreTest, TornTemporaryFileLeftBehindIsIgnored) {
    {
        PreferenceStore prefs(file);
        prefs.SetString("k", "v");
        prefs.Save();
    }
    // The text stops inside a string, so it cannot be parsed. The intact value and the absence of
    // errors show that loading uses only the main file.
    WriteAll(file + ".tmp.Ab12Cd", "{\"format\": \"Pellora.Pref");
    PreferenceStore prefs(file);
    EXPECT_EQ(prefs.GetString("k"), "v");
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(PreferenceStoreTest, CorruptFileIsSetAsideAndTheStoreStartsEmpty) {
    WriteAll(file, "this is not json {");
    PreferenceStore prefs(file);
    EXPECT_EQ(prefs.Count(), 0u);
    EXPECT_EQ(prefs.setAsidePath(), file + ".corrupt");
    // The bad file is moved, not copied, which leaves the normal path free for the next save.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadAll(file + ".corrupt"), "this is not json {") << "kept as it was";
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot read"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, ".corrupt"));
    // Saving afterwards writes a new file and leaves the set-aside copy alone.
    prefs.SetInt("a", 1);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(PreferenceStore(file).GetInt("a"), 1);
    EXPECT_EQ(ReadAll(file + ".corrupt"), "this is not json {");
}

TEST_F(PreferenceStoreTest, SetAsideNeverOverwritesAnEarlierCopy) {
    WriteAll(file + ".corrupt", "first");
    WriteAll(file + ".corrupt.1", "second");
    WriteAll(file, "[1, 2, 3]");  // JSON, but not a store
    PreferenceStore prefs(file);
    // The first free name is taken: the plain suffix and number 1 are occupied, so the copy gets
    // number 2.
    EXPECT_EQ(prefs.setAsidePath(), file + ".corrupt.2");
    EXPECT_EQ(ReadAll(file + ".corrupt"), "first");
    EXPECT_EQ(ReadAll(file + ".corrupt.1"), "second");
    EXPECT_EQ(ReadAll(file + ".corrupt.2"), "[1, 2, 3]");
}

TEST_F(PreferenceStoreTest, WrongShapesAreUnreadable) {
    // These cover a wrong version, an array in place of the values object, text for an integer,
    // two types for one key, an integer beyond 32 bits (99999999999 against a maximum of
    // 2147483647), malformed bytes and an unknown type. One bad entry makes the whole file
    // unreadable.
    const char* bad[] = {
        "",
        "{}",
        R"({"format": "Pellora.PreferenceStore", "version": 2, "values": {}})",
        R"({"format": "Pellora.PreferenceStore", "version": 1, "values": []})",
        R"({"format": "Pellora.PreferenceStore", "version": 1, "values": {"a": {"int": "x"}}})",
        R"({"format": "Pellora.PreferenceStore", "version": 1, "values": {"a": {"int": 1, "float": 2}}})",
        R"({"format": "Pellora.PreferenceStore", "version": 1, "values": {"a": {"int": 99999999999}}})",
        R"({"format": "Pellora.PreferenceStore", "version": 1, "values": {"a": {"bytes": "***"}}})",
        R"({"format": "Pellora.PreferenceStore", "version": 1, "values": {"a": {"double": 1}}})",
    };
    for (const char* text : bad) {
        // Without this, the copy from the previous round would still hold the name and the next
        // one would become number 1, failing the path check. Removing a file that does not exist
        // is no error.
        fs::remove(file + ".corrupt");
        WriteAll(file, text);
        PreferenceStore prefs(file);
        EXPECT_EQ(prefs.Count(), 0u) << text;
        EXPECT_EQ(prefs.setAsidePath(), file + ".corrupt") << text;
    }
}

TEST_F(PreferenceStoreTest, UnwritableFolderFailsTheSaveWithALog) {
    // The parent folders do not exist, and saving does not create them.
    PreferenceStore prefs(data.path + "/no/such/folder/prefs.json");
    prefs.SetInt("a", 1);
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot save"));
    EXPECT_EQ(prefs.GetInt("a"), 1) << "the value stays in memory";
}
