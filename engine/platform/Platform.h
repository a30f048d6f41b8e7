#pragma once
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/AppSettings.h"
#include "engine/platform/AssetLoader.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Review.h"

namespace engine {

/// The platform services of a run, as one world module: `World::Current().Module<Platform>()`
/// (or `Platform::Of(world)`). The world polls it once per frame (WorldModule::Poll), which
/// completes the services' asynchronous operations in frame order.
///
/// Defaults: preferences in "prefs.json" and analytics in "analytics.jsonl" in the data folder,
/// file writes on a writing thread of their own (FileWriter::CreateDefault, finished before the
/// module goes),
/// both made on first use (so a run that never touches them never creates the folder); haptics
/// that report unsupported (NullHaptics); the local review service; the asset loader, which the
/// content room links to its caches. A backend or a test swaps any of them with the Set calls.
class Platform : public WorldModule {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Platform;
    explicit Platform(World& world);
    /// Without a world (tests of the services alone): every Poll counts as a new frame.
    Platform();
    ~Platform() override;

    static Platform& Of(World& world) { return world.Module<Platform>(); }
    static Platform& Current() { return Of(World::Current()); }

    PreferenceStore& prefs();
    /// Where the saves and the preferences are written; results come back at Poll.
    FileWriter& writer() { return *writer_; }
    AppSettings& settings() { return settings_; }
    Haptics& haptics() { return *haptics_; }
    AnalyticsSink& analytics();
    ReviewService& review() { return *review_; }
    /// A review manager for one review flow.
    ReviewManager CreateReviewManager() { return ReviewManager(*review_); }
    /// The content room connects itself to it (its root and its parse/build/instantiate steps).
    AssetLoader& assets() { return assets_; }

    /// The store writes through writer().
    void SetPrefs(std::unique_ptr<PreferenceStore> prefs);
    /// Finishes the current writer's writes first. Tests and the browser build.
    void SetWriter(std::unique_ptr<FileWriter> writer);
    void SetHaptics(std::unique_ptr<Haptics> haptics);
    void SetAnalytics(std::unique_ptr<AnalyticsSink> analytics);
    void SetReview(std::unique_ptr<ReviewService> review);

    /// Once per frame: unload requests, review steps, asset loads, haptics, finished writes, in that
    /// order.
    void Poll();
    void Poll(World&) override { Poll(); }

    /// The application goes to the background (true) or comes back (false): analytics are flushed
    /// on the way out.
    void OnApplicationPause(bool paused);
    /// The application quits: analytics are flushed. Preferences are not saved (callers Save()).
    void OnApplicationQuit();
    void ApplicationPause(World&, bool paused) override { OnApplicationPause(paused); }
    void ApplicationQuit(World&) override { OnApplicationQuit(); }

private:
    const uint32_t* frameCount_ = nullptr;
    // Before the store: it goes last, after the store has finished its writes.
    std::unique_ptr<FileWriter> writer_;
    std::unique_ptr<PreferenceStore> prefs_;
    AppSettings settings_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<AnalyticsSink> analytics_;
    std::unique_ptr<ReviewService> review_;
    AssetLoader assets_;
};

}  // namespace engine
