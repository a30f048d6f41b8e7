/*
 * Stores the platform settings, checking the quality level's range, and runs the deferred
 * unloading of unused assets. An unload request is stamped with the current frame and queued; Poll
 * later completes the requests of earlier frames after one pass over the registered releasers.
 * With a world's time attached, the frame rate is written there too and its frame count drives the
 * clock.
 */
#include "engine/platform/AppSettings.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace engine {

AppSettings::AppSettings() {
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is not known; 1 stands in for it.
    processorCount_ = n > 0 ? static_cast<int>(n) : 1;
}

void AppSettings::SetTargetFrameRate(int framesPerSecond) {
    targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : kBackendDefault;
    if (time_) time_->targetFrameRate = targetFrameRate_;
}

void AppSettings::AttachWorldTime(TimeState& time) {
    time_ = &time;
    clock_.Attach(&time.frameCount);
}

int AppSettings::FindQualityLevel(std::string_view name) const {
    int found = -1;
    for (size_t i = 0; i < qualityNames_.size(); ++i) {
        if (qualityNames_[i] != name) continue;
        // A second match makes the name ambiguous, so the answer is -1 and not the first index.
        if (found >= 0) return -1;
        found = static_cast<int>(i);
    }
    return found;
}

void AppSettings::SetQualityLevel(int index) {
    if (index < kBackendDefault || index >= static_cast<int>(qualityNames_.size())) {
        Log::Warningf("AppSettings: no quality level {} (0 to {}, or -1 for the default); unchanged", index,
                      qualityNames_.size() - 1);
        return;
    }
    qualityLevel_ = index;
}

void AppSettings::SetDefaultQualityLevel(int index) {
    if (index >= 0 && index < static_cast<int>(qualityNames_.size())) defaultQualityLevel_ = index;
}

AsyncOperation AppSettings::UnloadUnusedAssets() {
    uint64_t now = clock_.Now();
    // Entries are in frame order, so checking the last one is enough: two calls in frame 7 share
    // an operation, a call in frame 8 adds another.
    if (pendingUnloads_.empty() || pendingUnloads_.back().frame != now)
        pendingUnloads_.push_back({AsyncOperation::Start(), now});
    return pendingUnloads_.back().operation;
}

void AppSettings::RegisterAssetReleaser(AssetReleaser* releaser) {
    if (releaser && std::find(releasers_.begin(), releasers_.end(), releaser) == releasers_.end())
        releasers_.push_back(releaser);
}

void AppSettings::UnregisterAssetReleaser(AssetReleaser* releaser) {
    releasers_.erase(std::remove(releasers_.begin(), releasers_.end(), releaser), releasers_.end());
}

void AppSettings::Poll() {
    clock_.Polled();
    std::vector<AsyncOperation> due;
    auto firstLater = std::find_if(pendingUnloads_.begin(), pendingUnloads_.end(),
                                   [&](const PendingUnload& p) { return !clock_.IsLater(p.frame); });
    for (auto it = pendingUnloads_.begin(); it != firstLater; ++it) due.push_back(it->operation);
    // Taken out before any releaser runs, so a request made from inside one is queued afresh for a
    // later frame.
    pendingUnloads_.erase(pendingUnloads_.begin(), firstLater);
    if (due.empty()) return;
    // A releaser may request another unload or unregister (even delete) another releaser.
    std::vector<AssetReleaser*> releasers = releasers_;
    size_t released = 0;
    for (AssetReleaser* r : releasers) {
        // The copied pointer may belong to a releaser deleted during this pass, so it is looked up
        // before it is used.
        if (std::find(releasers_.begin(), releasers_.end(), r) == releasers_.end()) continue;
        try {
            released += r->ReleaseUnusedAssets();
        } catch (const std::exception& e) {
            Log::Exception(std::string("AppSettings: releasing unused assets failed: ") + e.what());
        }
    }
    ++unloadPasses_;
    lastReleased_ = released;
    for (AsyncOperation& op : due) op.Complete();
}

}  // namespace engine
