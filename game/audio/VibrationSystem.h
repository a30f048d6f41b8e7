#pragma once
#include "engine/core/Fresh.h"
#include "engine/platform/Haptics.h"
#include "game/framework/BaseSystem.h"

namespace Pellora::Systems::Vibration {

// Plays haptic presets through the platform's haptics, only while the player has vibration on
// and the device supports it. The switch is saved; a fresh install starts with it off.
class VibrationSystem : public BaseSystem<VibrationSystem> {
    ENGINE_OBJECT(VibrationSystem, BaseSystem<VibrationSystem>, "Pellora.Systems.Vibration.VibrationSystem")
public:
    /// Seconds of game time between two rate-limited haptics.
    static constexpr double HAPTIC_INTERVAL = 0.05;

    VibrationSystem() = default;

    void SetDefaults() override;
    void DescribeSaved(SavedFields& f) override;
    void Initialize() override;

    bool IsVibrationEnabled() const { return isVibrationEnabled; }
    void SetIsVibrationEnabled(bool enabled) { isVibrationEnabled = enabled; }
    bool IsSupported() const { return isSupported; }
    /// The game's own preset: a short cut pattern added to the package's presets.
    engine::HapticPreset CustomCut() const { return customCut; }

    void TriggerHapticIfEnabled(engine::HapticPreset type);
    /// At most one haptic per HAPTIC_INTERVAL of game time.
    void TriggerHaptic(engine::HapticPreset vibrationType);

    void TriggerSelection();
    void TriggerSuccess();
    void TriggerWarning();
    void TriggerFailure();
    void TriggerLight();
    void TriggerMedium();
    void TriggerHeavy();
    void TriggerCustomHair();

    /// Flips the switch, announces it, confirms switching on with a medium impact; the new state.
    bool ChangeVibrationStatus();
    bool IsHapticsSupported() const;

private:
    engine::Fresh<bool> isVibrationEnabled;
    engine::Fresh<bool> isSupported;
    engine::Fresh<double> lastHapticTime;
    engine::Fresh<engine::HapticPreset, engine::HapticPreset::MediumImpact> customCut;
};

}  // namespace Pellora::Systems::Vibration
