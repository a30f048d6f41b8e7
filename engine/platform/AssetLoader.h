#pragma once
#include <any>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/AssetHandle.h"
#include "engine/platform/FrameClock.h"

namespace engine {

/// One file to parse, as the worker thread hands it to the content room's parse step.
struct AssetParseRequest {
    std::string root;  ///< the content root
    std::string path;  ///< the normalized content path ("prefabs/Hair.json")
    std::string file;  ///< the file it resolves to, which exists
};

/// What the loader asks of the content room, which knows how to turn files into engine objects.
/// `path` is always the normalized content path (ContentPath::Normalize).
struct AssetLoaderContent {
    /// Worker thread: the parsed form of the file. Must not touch engine objects or other shared
    /// state. Throws on failure; the message is logged. Unset: the file's text parsed as JSON (the
    /// std::any then holds an nlohmann::json).
    std::function<std::any(const AssetParseRequest& request)> parse;
    /// Main thread: the asset of `type` (or a subtype) from the parsed form; the content cache may
    /// return the object it already holds for that path. Null or a throw is a failure (a thrown
    /// message is logged by the loader, so throwing ContentError gives one clear log line).
    std::function<std::shared_ptr<Object>(const std::string& path, std::any& parsed, const TypeInfo& type)>
        build;
    /// Main thread: a new instance of the template, a root object with no parent whose creation and
    /// enable calls have run. Null or a throw is a failure.
    std::function<GameObject*(const std::string& path, std::any& parsed)> instantiate;
    /// Main thread, optional: the asset already loaded for `path`, if any; such a load completes
    /// during the call itself.
    std::function<std::shared_ptr<Object>(const std::string& path, const TypeInfo& type)> cached;
};

/// The addressable asset loader: loads an asset of a type, or instantiates a template, by
/// reference (a content path such as "assets/GameSettings.json"). Files are read and parsed on a
/// worker thread; the asset or instance is built on the main thread in Poll, which the world calls
/// once per frame. A handle completes in the Poll of a later frame than the one that started it
/// (an asset the content cache already holds: at once). A reference that is not a content path
/// (ContentPath: absolute, "..", or leading out of the root through a link), a missing or broken
/// file, or content of another type completes the handle with no result and an error in the log;
/// nothing is thrown.
///
/// Determinism: by default Poll waits for the worker to finish parsing every due operation, so a
/// load always completes in the next frame's Poll whatever the machine's speed (tests, headless
/// replays). SetWaitForParsing(false) lets the frame go on instead (a windowed game): the handle
/// then completes in the first Poll after its parse finished.
///
/// Main thread only, apart from the worker's parse step.
class AssetLoader {
public:
    explicit AssetLoader(std::string contentRoot);
    ~AssetLoader();
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    void SetContent(AssetLoaderContent content);
    /// The root new loads resolve against.
    std::string ContentRoot() const { return rootProvider_ ? rootProvider_() : root_; }
    /// A fixed root (drops a provider).
    void SetContentRoot(std::string root);
    /// A root asked for at every load, so that the loader follows the content room's root.
    void SetContentRootProvider(std::function<std::string()> provider) {
        rootProvider_ = std::move(provider);
    }
    bool HasContent() const { return static_cast<bool>(content_.build || content_.instantiate); }
    void SetWaitForParsing(bool wait) { waitForParsing_ = wait; }

    template <class T>
    AssetHandle<T> LoadAssetAsync(std::string_view reference) {
        return AssetHandle<T>(Start(reference, &T::StaticType(), false));
    }
    InstanceHandle InstantiateAsync(std::string_view reference) {
        return InstanceHandle(Start(reference, nullptr, true));
    }

    /// Lets go of the handle's result (the asset is freed by the next unload of unused assets once
    /// nothing else holds it); for an instantiation, destroys the instance as ReleaseInstance does.
    /// A pending operation is cancelled. Releasing an invalid handle is logged and ignored.
    void Release(const AssetOperationHandle& handle);
    /// Destroys the instance (at the end of the frame, as World::Destroy does) and releases the
    /// handle. An instance already destroyed by someone else only releases the handle.
    void ReleaseInstance(const InstanceHandle& handle) { Release(handle); }
    /// The same by the instance's root object; false (and nothing happens) when the object was not
    /// made by this loader or was already released.
    bool ReleaseInstance(GameObject* instance);

    /// Once per frame, on the main thread: completes the operations whose parse is done.
    void Poll();
    /// The frame counter that tells frames apart (see FrameClock); a world's frame count.
    void AttachFrameCounter(const uint32_t* frameCount) { clock_.Attach(frameCount); }

    /// Operations started and not yet complete.
    size_t PendingCount() const { return pending_.size(); }
    /// Instances made and not yet released.
    size_t LiveInstanceCount() const;

private:
    struct Job;
    struct Pending {
        std::shared_ptr<detail::AssetOperation> op;
        std::shared_ptr<Job> job;  // null when the operation failed before parsing: see startError
        std::string startError;
    };
    std::shared_ptr<detail::AssetOperation> Start(std::string_view reference, const TypeInfo* type,
                                                  bool instantiate);
    void Complete(const std::shared_ptr<detail::AssetOperation>& op, Job& job);
    void Fail(detail::AssetOperation& op, const std::string& why);
    void Cancel(Job& job);
    void Enqueue(const std::shared_ptr<Job>& job);
    void WorkerLoop();
    /// Parses what is queued, on the calling thread (the web build has no worker).
    void ParseQueued();
    void Parse(Job& job);
    void StopWorker();

    std::string root_;
    std::function<std::string()> rootProvider_;
    AssetLoaderContent content_;
    bool waitForParsing_ = true;
    FrameClock clock_;
    std::vector<Pending> pending_;
    std::vector<std::shared_ptr<detail::AssetOperation>> instances_;  // tracked until released

    // Shared with the worker, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;    // the worker: a job arrived or stop
    std::condition_variable parsed_;  // the main thread: a job finished
    std::deque<std::shared_ptr<Job>> queue_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace engine
