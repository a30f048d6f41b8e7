/*
 * Runs the file writers on real folders. Submit takes a path, bytes, an optional result callback
 * and an optional hook that runs before the rename; results are delivered inside the caller's Poll
 * or Flush. One test holds both writers to the same contract, while the others cover replacement
 * of waiting writes and completion at destruction, which need a background thread.
 */
#include "engine/platform/FileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "support/TempDataFolder.h"

using engine::FileWriter;
using testing_support::ReadWholeFile;

namespace {
std::vector<std::unique_ptr<FileWriter>> BothWriters() {
    std::vector<std::unique_ptr<FileWriter>> writers;
    writers.push_back(std::make_unique<engine::ImmediateFileWriter>());
#ifndef PELLORA_NO_THREADS
    writers.push_back(std::make_unique<engine::BackgroundFileWriter>());
#endif
    return writers;
}
}  // namespace

TEST(FileWriter, WritesLandInOrderAndReportOnTheCallersPollOnly) {
    for (auto& writer : BothWriters()) {
        SCOPED_TRACE(writer->InBackground() ? "background" : "immediate");
        testing_support::TempDataFolder data;
        const std::string a = data.File("a"), b = data.File("b");
        std::vector<std::string> reports;
        for (int i = 1; i <= 50; ++i) {
            // The callback runs on this thread during Flush, so the vector needs no lock. The loop
            // variable is captured by value because it has changed by then.
            writer->Submit(a, "a" + std::to_string(i), [&reports, i](bool ok, const std::string&) {
                reports.push_back((ok ? "a" : "!a") + std::to_string(i));
            });
            writer->Submit(b, "b" + std::to_string(i));
        }
        EXPECT_TRUE(reports.empty()) << "a result runs only at Poll or Flush";
        writer->Submit(data.File("no/such/folder/c"), "c",
                       [&reports](bool ok, const std::string& error) { reports.push_back(ok ? "c" : "!c " + error); });
        writer->Flush();
        EXPECT_EQ(ReadWholeFile(a), "a50") << "an older write landed after a newer one";
        EXPECT_EQ(ReadWholeFile(b), "b50");
        ASSERT_FALSE(reports.empty());
        // A background writer may replace waiting writes, so the number of reports varies. The
        // last write to each path has no successor and must report, which puts a50 next to last
        // and the failure at the end.
        EXPECT_EQ(reports[reports.size() - 2], "a50");
        EXPECT_EQ(reports.back().rfind("!c cannot create a temporary file", 0), 0u) << reports.back();
        // Compares neighbours and leaves out the final failure. Gaps such as a1 followed by a50
        // are fine; only the order counts.
        for (size_t i = 1; i + 1 < reports.size(); ++i)
            EXPECT_LT(std::stoi(reports[i - 1].substr(1)), std::stoi(reports[i].substr(1))) << "out of order";
    }
}

#ifndef PELLORA_NO_THREADS
TEST(FileWriter, AWriteWaitingBehindAnotherIsReplacedByTheNewerOneToTheSamePath) {
    testing_support::TempDataFolder data;
    const std::string path = data.File("Save.dat");
    engine::BackgroundFileWriter writer;
    std::mutex m;
    std::condition_variable cv;
    // Both flags are guarded by m: inFirst says that write 1 has reached its hook, release lets it
    // go on.
    bool inFirst = false, release = false;
    std::atomic<int> renames{0};
    // The first write holds the thread just before its rename while three more arrive.
    writer.Submit(path, "1", {}, [&] {
        std::unique_lock lock(m);
        inFirst = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        ++renames;
        return true;
    });
    {
        std::unique_lock lock(m);
        // Without this wait, write 1 could still be queued and be replaced itself, and the rename
        // count below would be 1.
        cv.wait(lock, [&] { return inFirst; });
    }
    std::vector<std::string> done;
    for (const char* bytes : {"2", "3", "4"})
        writer.Submit(path, bytes, [&done, bytes](bool, const std::string&) { done.push_back(bytes); },
                      [&] { return ++renames, true; });
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    writer.Flush();
    EXPECT_EQ(ReadWholeFile(path), "4");
    // One rename for "1", which was already running, and one for "4"; "2" and "3" were dropped
    // along with their callbacks.
    EXPECT_EQ(renames.load(), 2) << "the replaced writes never ran";
    EXPECT_EQ(done, std::vector<std::string>{"4"});
    EXPECT_TRUE(engine::AtomicFile::TemporaryFiles(path).empty());
}

TEST(FileWriter, DestroyingTheBackgroundWriterFinishesWhatWasSubmitted) {
    testing_support::TempDataFolder data;
    {
        // The inner scope runs the destructor before the files are read, with no Flush. The paths
        // differ, so none of the 20 writes can replace another.
        engine::BackgroundFileWriter writer;
        for (int i = 0; i < 20; ++i) writer.Submit(data.File("f" + std::to_string(i)), std::to_string(i));
    }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ReadWholeFile(data.File("f" + std::to_string(i))), std::to_string(i));
}
#endif
