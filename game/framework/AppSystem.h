#pragma once
#include <memory>
#include <optional>

#include "engine/platform/AsyncOperation.h"
#include "engine/routine/Routine.h"
#include "game/framework/AppSettings.h"
#include "game/framework/BaseSystem.h"

namespace Pellora::Systems {

// Applies the application-wide settings once, when it initialises: frame rate, quality level,
// log filter, tween capacity, screen sleep and touch-to-mouse simulation. Without an authored
// settings asset it uses the defaults (and says so).
class AppSystem : public BaseSystem<AppSystem> {
    ENGINE_OBJECT(AppSystem, BaseSystem<AppSystem>, "Pellora.Systems.AppSystem")
public:
    static constexpr int kTweenCapacity = 250;
    static constexpr int kSequenceCapacity = 100;

    void Describe(engine::FieldVisitor& v) override;
    void Initialize() override;

    AppQuality QualityLevel() const { return Settings().QualityLevel(); }
    DataFormat SaveDataFormat() const { return Settings().SaveFormat(); }
    engine::LogType VornLogType() const { return Settings().VornLogType(); }
    void SetVornLogType(engine::LogType type);

    /// The given rate, else 60 unless the device has one processor and a screen at most 600 pixels wide (30).
    void SetFrameRate(std::optional<int> targetRate = std::nullopt);
    /// The engine quality level named exactly like QualityLevel (-1 when there is none).
    void SetQuality();
    void SetLogType();
    /// Unloads the assets nothing references; done a frame later at the earliest.
    engine::AsyncOperation UnloadUnusedAssets();
    /// Collects garbage, unloads unused assets and waits for that, collects again.
    engine::Routine CleanMemory();

    /// Authored.
    std::shared_ptr<AppSettings> appSettings;

private:
    const AppSettings& Settings() const;
    void SetTweenCapacity();
};

}  // namespace Pellora::Systems
