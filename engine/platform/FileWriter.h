#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <vector>

#include "engine/platform/AtomicFile.h"

// The browser build without threads writes on the calling thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__) && !defined(PELLORA_NO_THREADS)
#define PELLORA_NO_THREADS 1
#endif

namespace engine {

/// Where whole-file writes (AtomicFile) run. Writes to one path land in the order they were
/// submitted, and a write still waiting for its turn is replaced by a newer one to the same path,
/// so a newer save is never overwritten by an older one. Results come back on the thread that
/// calls Poll or Flush (the main thread), never on the writing thread.
class FileWriter {
public:
    /// The result of one write: empty `error` on success.
    using Done = std::function<void(bool ok, const std::string& error)>;

    virtual ~FileWriter() = default;
    /// Hands the write over. `done` (optional) runs at a later Poll or Flush; a write replaced by a
    /// newer one to the same path never runs it. `beforeRename` as in AtomicFile (tests).
    virtual void Submit(std::string path, std::string bytes, Done done = {},
                        AtomicFile::BeforeRenameHook beforeRename = {}) = 0;
    /// Runs the `done` of the writes that finished. Cheap when there is nothing to report.
    virtual void Poll() = 0;
    /// Waits until every submitted write has finished, then Poll().
    virtual void Flush() = 0;
    /// Whether the writes run off the calling thread.
    virtual bool InBackground() const = 0;

    /// A writer on its own thread; where the build has no threads (PELLORA_NO_THREADS, set for
    /// the browser build), the immediate writer.
    static std::unique_ptr<FileWriter> CreateDefault();
};

/// Writes inside Submit, on the calling thread.
class ImmediateFileWriter : public FileWriter {
public:
    void Submit(std::string path, std::string bytes, Done done = {},
                AtomicFile::BeforeRenameHook beforeRename = {}) override;
    void Poll() override;
    void Flush() override { Poll(); }
    bool InBackground() const override { return false; }

private:
    struct Result {
        Done done;
        bool ok;
        std::string error;
    };
    std::vector<Result> finished_;
    std::vector<Result> delivering_;
};

#ifndef PELLORA_NO_THREADS
/// One writing thread, started with the writer; the destructor finishes every submitted write
/// before it returns (their `done` no longer runs).
class BackgroundFileWriter : public FileWriter {
public:
    BackgroundFileWriter();
    ~BackgroundFileWriter() override;
    void Submit(std::string path, std::string bytes, Done done = {},
                AtomicFile::BeforeRenameHook beforeRename = {}) override;
    void Poll() override;
    void Flush() override;
    bool InBackground() const override { return true; }

private:
    struct Job {
        std::string path;
        std::string bytes;
        Done done;
        AtomicFile::BeforeRenameHook beforeRename;
        bool ok = false;
        std::string error;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> waiting_;
    std::vector<Job> finished_;
    std::vector<Job> delivering_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
#endif

}  // namespace engine
