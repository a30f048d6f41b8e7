#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AsyncOperation.h"
#include "engine/platform/FrameClock.h"

namespace engine {

/// Something that holds loaded content and can drop what nothing references any more: the content
/// room's asset cache registers one with AppSettings::RegisterAssetReleaser.
class AssetReleaser {
public:
    virtual ~AssetReleaser() = default;
    /// Main thread, from AppSettings::Poll. Returns how many assets were released.
    virtual size_t ReleaseUnusedAssets() = 0;
};

/// Application-wide settings of the platform: what the backends apply (frame rate, quality level,
/// screen sleep, touch-to-mouse simulation) and what the game reads (product name, processor
/// count, screen width). The backends read the values each frame; setting one only stores it.
/// Main thread only.
class AppSettings {
public:
    static constexpr int kBackendDefault = -1;
    /// Sleep timeouts: the screen never dims (the desktop backend keeps the screensaver off), or
    /// the system's own setting. Positive values are seconds.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    AppSettings();

    const std::string& productName() const { return productName_; }

    /// Frames per second; kBackendDefault (any value <= 0 is stored as it) lets the backend decide.
    /// Attached to a world's time, this is that world's TimeState::targetFrameRate.
    int targetFrameRate() const { return time_ ? time_->targetFrameRate : targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond);

    /// The named quality levels, in index order: "Low", "Medium", "High".
    const std::vector<std::string>& qualityNames() const { return qualityNames_; }
    /// The index of the level with exactly this name; -1 when none (or more than one) has it.
    int FindQualityLevel(std::string_view name) const;
    /// The index set last; kBackendDefault until one is set.
    int QualityLevel() const { return qualityLevel_; }
    /// -1 (kBackendDefault) or an index of qualityNames(); anything else is logged and ignored.
    void SetQualityLevel(int index);
    /// The level in force: QualityLevel(), or the backend's default for -1.
    int EffectiveQualityLevel() const { return qualityLevel_ < 0 ? defaultQualityLevel_ : qualityLevel_; }
    /// Backends: the level that -1 stands for ("High" unless a backend says otherwise).
    void SetDefaultQualityLevel(int index);

    int sleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int value) { sleepTimeout_ = value; }

    /// Whether touches also produce mouse events (on by default, as on phones).
    bool simulateMouseWithTouches() const { return simulateMouseWithTouches_; }
    void SetSimulateMouseWithTouches(bool on) { simulateMouseWithTouches_ = on; }

    /// The engine log's filter (see Log::Passes).
    LogType LogFilter() const { return Log::Filter(); }
    void SetLogFilter(LogType filter) { Log::SetFilter(filter); }

    /// Logical processors of the device, or the test override.
    int ProcessorCount() const { return processorCountOverride_.value_or(processorCount_); }
    void OverrideProcessorCount(std::optional<int> count) { processorCountOverride_ = count; }
    /// Screen size in pixels as the backend reports it (1080 x 1920 until it does); the width can
    /// be overridden by tests.
    int screenWidth() const { return screenWidthOverride_.value_or(screenWidth_); }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height) { screenWidth_ = width, screenHeight_ = height; }
    void OverrideScreenWidth(std::optional<int> width) { screenWidthOverride_ = width; }

    /// Asks every registered releaser to drop the content nothing references. Runs in the Poll of
    /// the next frame (one frame later at the earliest); the requests of one frame share one
    /// operation and one release pass.
    AsyncOperation UnloadUnusedAssets();
    /// The releaser must stay alive until it is unregistered.
    void RegisterAssetReleaser(AssetReleaser* releaser);
    void UnregisterAssetReleaser(AssetReleaser* releaser);
    /// Release passes run so far, and what the last one released.
    int unloadPassCount() const { return unloadPasses_; }
    size_t lastUnloadReleased() const { return lastReleased_; }

    /// The garbage-collection step of the memory clean-up. C++ has no collector: memory goes back
    /// when its owner lets go of it, so this does nothing but count the calls (tests read them).
    void CollectGarbage() { ++garbageCollections_; }
    int garbageCollectionCount() const { return garbageCollections_; }

    /// Once per frame, on the main thread: runs the unload requested in an earlier frame.
    void Poll();
    /// The frame counter that tells frames apart (see FrameClock); a world's frame count.
    void AttachFrameCounter(const uint32_t* frameCount) { clock_.Attach(frameCount); }
    /// A world's time: its frame count tells frames apart and its target frame rate is this one.
    void AttachWorldTime(TimeState& time);

private:
    std::string productName_ = "Pellora";
    int targetFrameRate_ = kBackendDefault;
    TimeState* time_ = nullptr;
    std::vector<std::string> qualityNames_{"Low", "Medium", "High"};
    int qualityLevel_ = kBackendDefault;
    int defaultQualityLevel_ = 2;
    int sleepTimeout_ = kSystemSetting;
    bool simulateMouseWithTouches_ = true;
    int processorCount_ = 1;
    std::optional<int> processorCountOverride_;
    int screenWidth_ = 1080, screenHeight_ = 1920;
    std::optional<int> screenWidthOverride_;

    std::vector<AssetReleaser*> releasers_;
    struct PendingUnload {
        AsyncOperation operation;
        uint64_t frame;
    };
    std::vector<PendingUnload> pendingUnloads_;  // at most one per frame
    FrameClock clock_;
    int unloadPasses_ = 0;
    size_t lastReleased_ = 0;
    int garbageCollections_ = 0;
};

}  // namespace engine
