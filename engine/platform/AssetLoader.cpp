/*
 * Turns load and instantiate requests into operations that finish on the main thread. Start
 * normalizes the reference and queues a job, a worker thread reads and parses the file, and Poll,
 * on a later frame, hands the parsed data to the content callbacks and marks the operation done or
 * failed. A job is shared by the queue and the pending list, with its stage and result guarded by
 * one mutex; the operations themselves stay on the main thread. On the web there is no worker and
 * Poll does the parsing itself.
 */
#include "engine/platform/AssetLoader.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/content/ContentPath.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AtomicFile.h"

namespace engine {
namespace fs = std::filesystem;

// A parse request as the worker sees it. request and parse are set before Enqueue, and only the
// worker touches them until the stage reads Parsed (it fills in request.file); stage, cancelled,
// parsed and error are guarded by the loader's mutex.
struct AssetLoader::Job {
    enum class Stage { Queued, Parsing, Parsed };
    AssetParseRequest request;  // file: filled in by the worker
    std::function<std::any(const AssetParseRequest&)> parse;
    Stage stage = Stage::Queued;
    bool cancelled = false;
    std::any parsed;
    std::string error;
};

namespace {
// The parse step used when the content supplies none. A failed read and malformed JSON both leave
// as exceptions, which Parse turns into the job's error text.
std::any ParseJsonFile(const AssetParseRequest& request) {
    std::string text, why;
    if (!AtomicFile::Read(request.file, text, &why)) throw std::runtime_error(why);
    return nlohmann::json::parse(text);
}
}  // namespace

AssetLoader::AssetLoader(std::string contentRoot) : root_(std::move(contentRoot)) {}

AssetLoader::~AssetLoader() {
    StopWorker();
}

void AssetLoader::SetContent(AssetLoaderContent content) {
    content_ = std::move(content);
}
void AssetLoader::SetContentRoot(std::string root) {
    root_ = std::move(root);
    // A provider set earlier is dropped, so it cannot compete with the fixed root.
    rootProvider_ = nullptr;
}

std::shared_ptr<detail::AssetOperation> AssetLoader::Start(std::string_view reference, const TypeInfo* type,
                                                           bool instantiate) {
    auto op = std::make_shared<detail::AssetOperation>();
    op->reference = std::string(reference);
    op->type = type;
    op->instantiate = instantiate;
    op->frame = clock_.Now();
    // Listed before the path is checked; an instantiation that fails is swept out at the end of
    // Poll, being done without an instance.
    if (instantiate) instances_.push_back(op);

    std::string path, why;
    if (!ContentPath::Normalize(reference, path, why)) {
        // A bad path is not reported here: an entry without a job carries the reason to Poll, so
        // the failure shows on a later frame like that of a missing file.
        pending_.push_back({op, nullptr, why});
        return op;
    }
    // A cache hit is done as soon as Start returns and never enters pending_. Instantiations skip
    // the cache and go through a job.
    if (!instantiate && content_.cached) {
        std::shared_ptr<Object> hit;
        try {
            hit = content_.cached(path, *type);
        } catch (const std::exception&) {
            hit = nullptr;  // not usable: load it the normal way
        }
        if (hit && hit->Type().IsA(*type)) {
            op->asset = std::move(hit);
            op->done = true;
            op->percent = 1.0f;
            return op;
        }
    }
    auto job = std::make_shared<Job>();
    // Root and parse function are stored in the job now, so changing the content or the root later
    // does not affect requests already queued.
    job->request.root = ContentRoot();
    job->request.path = std::move(path);
    job->parse = content_.parse ? content_.parse : ParseJsonFile;
    pending_.push_back({op, job, {}});
    Enqueue(job);
    return op;
}

// The worker thread is created by the first request, so a loader that never parses anything has no
// thread.
void AssetLoader::Enqueue(const std::shared_ptr<Job>& job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
#ifdef __EMSCRIPTEN__
    // No threads on the web: the queue is parsed on the main thread at the next Poll.
#else
    if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
    wake_.notify_one();
#endif
}

void AssetLoader::WorkerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // Stopping comes before the queue: jobs still waiting are left unparsed, while a parse
            // already running ends before StopWorker can join the thread.
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            if (job->cancelled) {
                // Nothing is parsed, but the stage must still reach Parsed, since that is what a
                // waiting Poll looks for.
                job->stage = Job::Stage::Parsed;
                parsed_.notify_all();
                continue;
            }
            job->stage = Job::Stage::Parsing;
        }
        Parse(*job);
    }
}

void AssetLoader::ParseQueued() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            job->stage = job->cancelled ? Job::Stage::Parsed : Job::Stage::Parsing;
        }
        if (job->stage == Job::Stage::Parsing) Parse(*job);
    }
}

// File access and parsing run without the lock, so the main thread can read stages meanwhile; only
// the results are published under it. Every exception becomes an error text, because one escaping
// the worker thread would end the program.
void AssetLoader::Parse(Job& job) {
    std::any parsed;
    std::string error;
    try {
        AssetParseRequest& r = job.request;
        std::error_code ec;
        if (!fs::is_directory(r.root, ec)) {
            error = "the content root '" + r.root + "' is not a folder";
        } else if (ContentPath::Resolve(r.root, r.path, r.file, error)) {
            if (fs::is_regular_file(r.file, ec))
                parsed = job.parse(r);
            else
                error = "no such file in the content root (" + r.root + ")";
        }
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "the parse step failed";
    }
    std::lock_guard lock(mutex_);
    job.parsed = std::move(parsed);
    job.error = std::move(error);
    // Set under the same lock as the result, so whoever sees Parsed also finds the data or the
    // error complete.
    job.stage = Job::Stage::Parsed;
    parsed_.notify_all();
}

void AssetLoader::StopWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Only a job still in the queue is skipped; one being parsed runs to its end and its result is
// dropped.
void AssetLoader::Cancel(Job& job) {
    std::lock_guard lock(mutex_);
    job.cancelled = true;
}

void AssetLoader::Poll() {
    clock_.Polled();
#ifdef __EMSCRIPTEN__
    ParseQueued();
#endif
    // Completing runs content code that may start or release operations: those land in pending_
    // afresh and wait for a later Poll.
    std::vector<Pending> current = std::move(pending_);
    pending_.clear();
    std::vector<Pending> keep;
    for (Pending& p : current) {
        detail::AssetOperation& op = *p.op;
        // Released by content code earlier in this same loop: Release could not find the entry in
        // pending_, which was moved out, so the job is cancelled here.
        if (!op.valid) {
            if (p.job) Cancel(*p.job);
            continue;
        }
        Job::Stage stage = Job::Stage::Parsed;
        if (p.job) {
            std::unique_lock lock(mutex_);
            stage = p.job->stage;
            // With waitForParsing_ set, an operation from an earlier frame blocks until its job is
            // parsed, so it finishes in the first Poll of a later frame regardless of the worker's
            // speed.
            if (clock_.IsLater(op.frame) && stage != Job::Stage::Parsed && waitForParsing_) {
                parsed_.wait(lock, [&] { return p.job->stage == Job::Stage::Parsed; });
                stage = Job::Stage::Parsed;
            }
        }
        if (!clock_.IsLater(op.frame) || stage != Job::Stage::Parsed) {
            // Coarse progress by stage: 0 queued, 0.3 parsing, 0.9 parsed but still in the frame
            // it was started in. Only Complete and Fail set 1.
            op.percent = stage == Job::Stage::Queued ? 0.0f : stage == Job::Stage::Parsing ? 0.3f : 0.9f;
            keep.push_back(std::move(p));
            continue;
        }
        if (!p.job)
            Fail(op, p.startError);
        else
            Complete(p.op, *p.job);
    }
    // Operations started during the loop go behind the ones kept, so pending_ stays in starting
    // order.
    keep.insert(keep.end(), std::make_move_iterator(pending_.begin()),
                std::make_move_iterator(pending_.end()));
    pending_ = std::move(keep);
    // Instances destroyed by others cannot be released by their object any more.
    instances_.erase(std::remove_if(instances_.begin(), instances_.end(),
                                    [](const std::shared_ptr<detail::AssetOperation>& op) {
                                        // The reference to a destroyed object reads as null.
                                        // Operations still under way have no instance either,
                                        // which is why done is tested too.
                                        return !op->valid || (op->done && !op->instance);
                                    }),
                     instances_.end());
}

void AssetLoader::Complete(const std::shared_ptr<detail::AssetOperation>& opPtr, Job& job) {
    detail::AssetOperation& op = *opPtr;
    std::any parsed;
    std::string error;
    {
        std::lock_guard lock(mutex_);
        // Moved out under the lock, which is let go before the content callbacks run: they may
        // start or release operations, and those take the same mutex.
        parsed = std::move(job.parsed);
        error = std::move(job.error);
    }
    if (!error.empty()) return Fail(op, error);
    try {
        if (op.instantiate) {
            if (!content_.instantiate) return Fail(op, "no template instantiation is set up");
            GameObject* instance = content_.instantiate(job.request.path, parsed);
            if (!instance) return Fail(op, "the template made no object");
            // Release found no instance to destroy at that time, since op.instance is set only
            // below; the new object has to be destroyed here or it would stay in the world without
            // an owner.
            if (!op.valid) {
                // Released by the content code while it was being made.
                instance->world().Destroy(instance);
                return;
            }
            op.instance = instance;
        } else {
            if (!content_.build) return Fail(op, "no asset building is set up");
            std::shared_ptr<Object> asset = content_.build(job.request.path, parsed, *op.type);
            if (!asset) return Fail(op, "the content made no asset");
            // Checked here so that a wrong type is reported as an error; otherwise Result would
            // just give null from its cast.
            if (!asset->Type().IsA(*op.type))
                return Fail(op, "it is a " + asset->Type().fullName + ", not a " + op.type->fullName);
            op.asset = std::move(asset);
        }
    } catch (const std::exception& e) {
        return Fail(op, e.what());
    }
    op.done = true;
    op.percent = 1.0f;
}

void AssetLoader::Fail(detail::AssetOperation& op, const std::string& why) {
    // The text must not be empty, because Failed() tells a failure from a success by it.
    op.error = why.empty() ? "unknown error" : why;
    op.done = true;
    op.percent = 1.0f;
    Log::Errorf("AssetLoader: cannot {} \"{}\": {}", op.instantiate ? "instantiate" : "load", op.reference,
                op.error);
}

void AssetLoader::Release(const AssetOperationHandle& handle) {
    const std::shared_ptr<detail::AssetOperation>& op = handle.op_;
    if (!op) {
        Log::Warning("AssetLoader: releasing a handle that no loader made; ignored");
        return;
    }
    if (!op->valid) {
        Log::Warningf("AssetLoader: the handle of \"{}\" is already released; ignored", op->reference);
        return;
    }
    // Copies of the handle share this operation, so all of them turn invalid together.
    op->valid = false;
    op->asset.reset();
    if (GameObject* instance = op->instance.get()) instance->world().Destroy(instance);
    op->instance = nullptr;
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.op == op; });
    if (it != pending_.end()) {
        if (it->job) Cancel(*it->job);
        pending_.erase(it);
    }
    instances_.erase(std::remove(instances_.begin(), instances_.end(), op), instances_.end());
}

bool AssetLoader::ReleaseInstance(GameObject* instance) {
    if (!instance) return false;
    for (const auto& op : instances_) {
        if (op->valid && op->instance.get() == instance) {
            // The temporary handle holds its own share of the operation, so it survives Release
            // erasing the entry from instances_. That erase also invalidates the loop's iterators,
            // hence the return straight after.
            Release(InstanceHandle(op));
            return true;
        }
    }
    return false;
}

size_t AssetLoader::LiveInstanceCount() const {
    // Instantiations still pending, failed, or whose object was destroyed elsewhere have a null
    // instance and are not counted.
    return static_cast<size_t>(std::count_if(instances_.begin(), instances_.end(),
                                             [](const auto& op) { return op->valid && op->instance; }));
}

}  // namespace engine
