/*
 * Carries out whole-file writes through AtomicFile and hands their results back later. One writer
 * does the work inside Submit; the other queues jobs for a thread, which moves them from waiting_
 * to finished_ under mutex_. In both, the callbacks run in Poll, on the thread that calls it.
 */
#include "engine/platform/FileWriter.h"

namespace engine {

std::unique_ptr<FileWriter> FileWriter::CreateDefault() {
#ifdef PELLORA_NO_THREADS
    return std::make_unique<ImmediateFileWriter>();
#else
    return std::make_unique<BackgroundFileWriter>();
#endif
}

void ImmediateFileWriter::Submit(std::string path, std::string bytes, Done done,
                                 AtomicFile::BeforeRenameHook beforeRename) {
    std::string error;
    bool ok = AtomicFile::Write(path, bytes, &error, beforeRename);
    if (done) finished_.push_back({std::move(done), ok, std::move(error)});
}

void ImmediateFileWriter::Poll() {
    // A `done` may submit again: deliver from a list of its own.
    while (!finished_.empty()) {
        // A write submitted by a callback finishes at once and lands in finished_, so the loop
        // delivers it in this same Poll.
        delivering_.swap(finished_);
        for (Result& r : delivering_) r.done(r.ok, r.error);
        delivering_.clear();
    }
}

#ifndef PELLORA_NO_THREADS

// thread_ is declared last, so the mutex, conditions and queues exist before Run starts using
// them.
BackgroundFileWriter::BackgroundFileWriter() : thread_([this] { Run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundFileWriter::Submit(std::string path, std::string bytes, Done done,
                                  AtomicFile::BeforeRenameHook beforeRename) {
    {
        std::lock_guard lock(mutex_);
        // A job already being written has left waiting_, so a newer write to its path queues
        // behind it. Otherwise the newer one takes over the waiting job's place.
        for (Job& job : waiting_) {
            if (job.path != path) continue;
            job.bytes = std::move(bytes);
            job.done = std::move(done);
            job.beforeRename = std::move(beforeRename);
            return;
        }
        waiting_.push_back({std::move(path), std::move(bytes), std::move(done), std::move(beforeRename), false, {}});
    }
    wake_.notify_one();
}

void BackgroundFileWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, and every write is done
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        // The disk work runs unlocked, so Submit and Poll need not wait for it.
        lock.unlock();
        job.ok = AtomicFile::Write(job.path, job.bytes, &job.error, job.beforeRename);
        job.bytes.clear();
        lock.lock();
        busy_ = false;
        if (job.done) finished_.push_back(std::move(job));
        if (waiting_.empty()) idle_.notify_all();
    }
}

void BackgroundFileWriter::Poll() {
    {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return;
        delivering_.swap(finished_);
    }
    // Outside the lock: a `done` may submit again.
    for (Job& job : delivering_) job.done(job.ok, job.error);
    delivering_.clear();
}

void BackgroundFileWriter::Flush() {
    {
        std::unique_lock lock(mutex_);
        // busy_ covers the job that Run has popped but not finished; an empty queue alone would
        // end the wait too early.
        idle_.wait(lock, [this] { return waiting_.empty() && !busy_; });
    }
    Poll();
}

#endif

}  // namespace engine
