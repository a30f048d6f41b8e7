/*
 * Exercises atomic writes, set-aside copies and the folder lock on real temporary folders, judging
 * each by what is left on disk. A test first plants files, links or a held lock, then runs the
 * engine code and checks contents, names and mode bits. CaptureSink gathers log lines; it is
 * registered by address, so it is removed again before it goes out of scope.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileAnalyticsSink.h"
#include "engine/platform/PreferenceStore.h"
#include "support/TempDataFolder.h"

namespace fs = std::filesystem;
using engine::AtomicFile;
using testing_support::ReadWholeFile;

namespace {
void WriteAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
}  // namespace

// A link planted in the data folder, under any name a write uses, never carries a write out of it.
TEST(AtomicFile, LinksPlantedInTheDataFolderAreNeverWrittenThrough) {
    const struct {
        const char* link;
        const char* write;  // the file the run writes
    } kCases[] = {
        {"prefs.json.tmp", "prefs.json"},      // the fixed temporary name of older builds
        {"prefs.json", "prefs.json"},          // the file itself
        {"analytics.jsonl", "analytics.jsonl"},
        {"Save.dat", "Save.dat"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.link);
        testing_support::TempFolder outside("pellora-outside");
        const fs::path victim = outside.path / "victim";
        WriteAll(victim, "precious");
        testing_support::TempDataFolder data;
        // The target exists and holds known text, so a write that followed the link would show up
        // as a changed victim at the end of the pass.
        fs::create_symlink(victim, data.File(c.link));
        engine::CaptureSink log;
        engine::Log::AddSink(&log);
        std::string write = data.File(c.write);
        if (std::string(c.write) == "prefs.json") {
            engine::PreferenceStore prefs(write);
            EXPECT_EQ(prefs.Count(), 0u) << "read through the link";
            prefs.SetInt("level", 3);
            EXPECT_TRUE(prefs.Save());
            // A second store on the same path has to load the value from disk, so 3 proves that
            // the save reached a file and not just memory.
            EXPECT_EQ(engine::PreferenceStore(write).GetInt("level"), 3);
        } else if (std::string(c.write) == "analytics.jsonl") {
            engine::FileAnalyticsSink sink(write);
            sink.LevelStarted(1);
            // This writer answers a link with an error, whereas the other two cases end with a
            // plain file in the link's place.
            EXPECT_TRUE(log.Contains(engine::LogType::Error, "it is a link, which is not followed"));
        } else {
            std::string bytes;
            // Reading with Links::Refuse fails on the link, while the write that follows succeeds
            // because it replaces the link itself and leaves its target alone.
            EXPECT_FALSE(AtomicFile::Read(write, bytes, nullptr, AtomicFile::Links::Refuse));
            EXPECT_TRUE(AtomicFile::Write(write, "new"));
            EXPECT_FALSE(fs::is_symlink(write));
            EXPECT_EQ(ReadWholeFile(write), "new");
        }
        engine::Log::RemoveSink(&log);
        EXPECT_EQ(ReadWholeFile(victim), "precious");
    }
}

TEST(AtomicFile, TemporaryFilesAreUniqueAndAGoodWriteSweepsTheStaleOnes) {
    testing_support::TempDataFolder data;
    const std::string path = data.File("Save.dat");
    WriteAll(path + ".tmp.AAAAAA", "torn");
    WriteAll(path + ".tmp.BBBBBB", "torn");
    EXPECT_EQ(AtomicFile::TemporaryFiles(path).size(), 2u);
    // The callback runs before the rename, and returning false abandons the write there. Its
    // temporary file stays behind, as after a crash: two planted plus this one make three.
    EXPECT_FALSE(AtomicFile::Write(path, "1", nullptr, [] { return false; }));
    auto left = AtomicFile::TemporaryFiles(path);
    ASSERT_EQ(left.size(), 3u) << "a fresh name, not one of the two already there";
    struct stat st {};
    // The abandoned write must not have created the target.
    ASSERT_EQ(::stat(path.c_str(), &st), -1);
    EXPECT_TRUE(AtomicFile::Write(path, "2"));
    EXPECT_EQ(ReadWholeFile(path), "2");
    EXPECT_TRUE(AtomicFile::TemporaryFiles(path).empty());
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "private to the player";
}

TEST(AtomicFile, MoveAsideKeepsEveryCopyUpToItsBoundThenReplacesTheOldest) {
    testing_support::TempDataFolder data;
    const std::string path = data.File("Save.dat");
    std::vector<std::string> asides;
    // Fills each set-aside slot, so the next move has no free name left.
    for (int i = 0; i < AtomicFile::kMaxSetAside; ++i) {
        WriteAll(path, "copy " + std::to_string(i));
        // Distinct times, so that the oldest is known.
        std::string aside = AtomicFile::MoveAside(path);
        ASSERT_FALSE(aside.empty());
        // Copy 0 is dated 100 hours back, copy 1 99 hours and so on, which makes copy 0 the one to
        // be replaced.
        fs::last_write_time(aside, fs::file_time_type::clock::now() - std::chrono::hours(100 - i));
        asides.push_back(aside);
    }
    EXPECT_EQ(asides[0], path + ".corrupt");
    EXPECT_EQ(asides[1], path + ".corrupt.1");
    // A set drops duplicates, so equal sizes mean that no name was given out twice.
    EXPECT_EQ(std::set<std::string>(asides.begin(), asides.end()).size(), asides.size());
    WriteAll(path, "one more");
    EXPECT_EQ(AtomicFile::MoveAside(path), asides[0]) << "the oldest copy makes room";
    EXPECT_EQ(ReadWholeFile(asides[0]), "one more");
    EXPECT_EQ(ReadWholeFile(asides[1]), "copy 1");
    EXPECT_FALSE(fs::exists(path));
    std::string error;
    // The previous call moved the file away, so there is nothing left to move: the result is empty
    // and the reason goes to the error string.
    EXPECT_EQ(AtomicFile::MoveAside(path, &error), "");
    EXPECT_NE(error.find("cannot move"), std::string::npos) << error;
}

TEST(DataFolderLock, AFolderHeldByAnotherInstanceRefusesWritesUntilTheFolderChanges) {
    testing_support::TempDataFolder data;
    // An flock belongs to the open file description, so this separate open conflicts with the
    // engine's own even inside one process. It must be held before the first MayWrite call.
    int other = ::open(data.File(engine::DataFolder::kLockFileName).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    engine::CaptureSink log;
    engine::Log::AddSink(&log);
    EXPECT_FALSE(engine::DataFolder::MayWrite());
    EXPECT_FALSE(engine::DataFolder::MayWrite(data.File("prefs.json")));
    EXPECT_TRUE(engine::DataFolder::MayWrite("/elsewhere/prefs.json")) << "not the lock's concern";
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u) << "said once";
    engine::PreferenceStore prefs(data.File("prefs.json"));
    prefs.SetInt("a", 1);
    EXPECT_FALSE(prefs.Save());
    EXPECT_FALSE(fs::exists(data.File("prefs.json")));
    engine::Log::RemoveSink(&log);
    ::close(other);
    // Closing the descriptor released the lock, yet the refusal stands for this folder.
    EXPECT_FALSE(engine::DataFolder::MayWrite()) << "refused for the rest of the run: its state is older";
    // A new data folder starts afresh: its own lock file is created and writing is allowed again.
    testing_support::TempDataFolder another;
    EXPECT_TRUE(engine::DataFolder::MayWrite());
    EXPECT_TRUE(fs::exists(another.File(engine::DataFolder::kLockFileName)));
}
