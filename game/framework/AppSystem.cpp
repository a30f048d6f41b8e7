/*
 * Applies the app settings to the platform in Initialize: frame rate, quality level, log filter
 * and tween capacity, then sleep and touch handling. Settings() gives defaults when no asset is
 * set. CleanMemory is a separate routine that collects garbage before and after an asset unload.
 */
#include "game/framework/AppSystem.h"

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenManager.h"

namespace Pellora::Systems {

ENGINE_REGISTER(AppSystem)

namespace {
engine::AppSettings& Platform() { return engine::Platform::Current().settings(); }
}  // namespace

void AppSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("appSettings", appSettings);
}

const AppSettings& AppSystem::Settings() const {
    static const AppSettings defaults;
    return appSettings ? *appSettings : defaults;
}

void AppSystem::Initialize() {
    BaseSystem::Initialize();
    if (!appSettings) engine::Log::Warning("AppSystem: no AppSettings asset is set; using the default settings");
    if (SaveDataFormat() == DataFormat::Nodes)
        engine::Log::Warning("AppSystem: the save format Nodes is not supported; the save file is written as JSON");
    SetFrameRate();
    SetQuality();
    SetLogType();
    SetTweenCapacity();
    Platform().SetSleepTimeout(engine::AppSettings::kNeverSleep);
    Platform().SetSimulateMouseWithTouches(false);
}

void AppSystem::SetVornLogType(engine::LogType type) {
    // Without an asset there is nothing to write to, so a copy of the defaults becomes the asset
    // and keeps the change.
    if (!appSettings) appSettings = std::make_shared<AppSettings>(Settings());
    appSettings->SetVornLogType(type);
}

void AppSystem::SetFrameRate(std::optional<int> targetRate) {
    int rate = 0;
    if (targetRate) {
        rate = *targetRate;
    } else {
        const engine::AppSettings& device = Platform();
        // Two cores, or one core with a screen 601 wide, give 60; one core at 600 wide gives 30.
        rate = device.ProcessorCount() > 1 || device.screenWidth() > 600 ? 60 : 30;
    }
    Platform().SetTargetFrameRate(rate);
    engine::Time::SetTargetFrameRate(rate);
}

// The platform's level is found by name, so its level names must match those QualityName returns.
void AppSystem::SetQuality() { Platform().SetQualityLevel(Platform().FindQualityLevel(QualityName(QualityLevel()))); }

void AppSystem::SetLogType() { Platform().SetLogFilter(VornLogType()); }

void AppSystem::SetTweenCapacity() {
    engine::TweenManager::Current().SetCapacity(kTweenCapacity, kSequenceCapacity);
}

engine::AsyncOperation AppSystem::UnloadUnusedAssets() { return Platform().UnloadUnusedAssets(); }

engine::Routine AppSystem::CleanMemory() {
    Platform().CollectGarbage();
    engine::AsyncOperation unload = UnloadUnusedAssets();
    // Named before it is awaited: g++ 12 destroys a temporary awaited in place twice, which
    // released the captured operation once too often (a use after free).
    auto unloaded = engine::Wait::Until([unload] { return unload.IsDone(); });
    co_await unloaded;
    // Runs only once the unload reports done, not right after it was asked for.
    Platform().CollectGarbage();
}

}  // namespace Pellora::Systems
