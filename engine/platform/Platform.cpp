/*
 * Owns the platform services of a run and wires them together. The constructors build the services
 * that must exist at once, while the preference store and the analytics sink wait for the first
 * call of their accessor. The Set methods replace a service and repeat its wiring: a store gets
 * the current writer, a review service the frame counter. Poll then drives the services from the
 * main loop.
 */
#include "engine/platform/Platform.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/FileAnalyticsSink.h"
#include "engine/platform/LocalReviewService.h"

#ifndef PELLORA_SOURCE_CONTENT_DIR
#define PELLORA_SOURCE_CONTENT_DIR "content"
#endif

namespace engine {

Platform::Platform()
    : writer_(FileWriter::CreateDefault()),
      haptics_(std::make_unique<NullHaptics>()),
      review_(std::make_unique<LocalReviewService>()),
      assets_(PELLORA_SOURCE_CONTENT_DIR) {}

Platform::Platform(World& world) : Platform() {
    // Kept as a member too, so that SetReview can attach a later service to the same counter.
    frameCount_ = &world.time().frameCount;
    settings_.AttachWorldTime(world.time());
    review_->AttachFrameCounter(frameCount_);
    assets_.AttachFrameCounter(frameCount_);
}

Platform::~Platform() {
    if (analytics_) analytics_->Flush();
}

PreferenceStore& Platform::prefs() {
    // Going through SetPrefs gives the new store the writer before anyone can save.
    if (!prefs_) SetPrefs(std::make_unique<PreferenceStore>(DataFolder::File(PreferenceStore::kDefaultFileName)));
    return *prefs_;
}

void Platform::SetPrefs(std::unique_ptr<PreferenceStore> prefs) {
    if (prefs) prefs->SetWriter(writer_.get());
    // Assigning destroys the old store, whose destructor flushes its writer. After a null, the
    // next prefs() opens the default file again.
    prefs_ = std::move(prefs);
}

void Platform::SetWriter(std::unique_ptr<FileWriter> writer) {
    writer_->Flush();
    writer_ = writer ? std::move(writer) : FileWriter::CreateDefault();
    // The store holds a raw pointer, which still names the writer destroyed by the line above.
    if (prefs_) prefs_->SetWriter(writer_.get());
}

AnalyticsSink& Platform::analytics() {
    if (!analytics_)
        analytics_ =
            std::make_unique<FileAnalyticsSink>(DataFolder::File(FileAnalyticsSink::kDefaultFileName));
    return *analytics_;
}

void Platform::SetHaptics(std::unique_ptr<Haptics> haptics) {
    haptics_ = haptics ? std::move(haptics) : std::make_unique<NullHaptics>();
}

void Platform::SetAnalytics(std::unique_ptr<AnalyticsSink> analytics) {
    if (analytics_) analytics_->Flush();
    analytics_ = std::move(analytics);
}

void Platform::SetReview(std::unique_ptr<ReviewService> review) {
    review_ = review ? std::move(review) : std::make_unique<LocalReviewService>();
    review_->AttachFrameCounter(frameCount_);
}

void Platform::Poll() {
    settings_.Poll();
    review_->Poll();
    assets_.Poll();
    haptics_->Poll();
    writer_->Poll();
}

void Platform::OnApplicationPause(bool paused) {
    if (paused && analytics_) analytics_->Flush();
}

void Platform::OnApplicationQuit() {
    if (analytics_) analytics_->Flush();
}

}  // namespace engine
