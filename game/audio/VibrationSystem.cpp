/*
 * Plays haptic presets behind two gates: the player's saved switch and the device support that
 * Initialize reads. The named triggers go straight to TriggerHapticIfEnabled, while TriggerHaptic
 * puts a time limit in front of it.
 */
#include "game/audio/VibrationSystem.h"

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/framework/EventManager.h"
#include "game/framework/SavedFields.h"
#include "game/framework/events/VibrationEvents.h"

ENGINE_REGISTER(Pellora::Systems::Vibration::VibrationSystem)

namespace Pellora::Systems::Vibration {

using engine::HapticPreset;

namespace {
engine::Haptics& HapticsOf(const engine::Component& c) { return engine::Platform::Of(c.world()).haptics(); }
}  // namespace

void VibrationSystem::SetDefaults() {
    BaseSystem::SetDefaults();
    isVibrationEnabled = false;
}

void VibrationSystem::DescribeSaved(SavedFields& f) { f("Orvo.Vibration.IsVibrationEnabled", isVibrationEnabled); }

void VibrationSystem::Initialize() {
    BaseSystem::Initialize();
    // Until this registration customCut holds the medium impact, so TriggerCustomHair depends on
    // Initialize for its own pattern.
    customCut = HapticsOf(*this).RegisterPreset("CustomCut", {{0.0f, 0.356f}, {0.01f, 0.556f}});
    // The answer is kept for TriggerHapticIfEnabled; IsHapticsSupported itself asks the platform
    // anew on each call.
    isSupported = IsHapticsSupported();
}

bool VibrationSystem::IsHapticsSupported() const { return HapticsOf(*this).IsSupported(); }

void VibrationSystem::TriggerHapticIfEnabled(HapticPreset type) {
    if (isSupported && isVibrationEnabled) HapticsOf(*this).Play(type);
}

void VibrationSystem::TriggerHaptic(HapticPreset vibrationType) {
    if (!isVibrationEnabled) return;
    double now = world().time().time;
    // Measured from the last call that got through: after one at 1.00 s, a call at 1.04 s is
    // dropped and one at 1.06 s passes. Dropped calls do not move lastHapticTime, so a steady
    // stream of calls still gets through at intervals.
    if (now - lastHapticTime > HAPTIC_INTERVAL) {
        TriggerHapticIfEnabled(vibrationType);
        // Only this path keeps the time, so the direct triggers neither wait for the interval nor
        // start one.
        lastHapticTime = now;
    }
}

void VibrationSystem::TriggerSelection() { TriggerHapticIfEnabled(HapticPreset::Selection); }
void VibrationSystem::TriggerSuccess() { TriggerHapticIfEnabled(HapticPreset::Success); }
void VibrationSystem::TriggerWarning() { TriggerHapticIfEnabled(HapticPreset::Warning); }
void VibrationSystem::TriggerFailure() { TriggerHapticIfEnabled(HapticPreset::Failure); }
void VibrationSystem::TriggerLight() { TriggerHapticIfEnabled(HapticPreset::LightImpact); }
void VibrationSystem::TriggerMedium() { TriggerHapticIfEnabled(HapticPreset::MediumImpact); }
void VibrationSystem::TriggerHeavy() { TriggerHapticIfEnabled(HapticPreset::HeavyImpact); }
void VibrationSystem::TriggerCustomHair() { TriggerHapticIfEnabled(customCut); }

bool VibrationSystem::ChangeVibrationStatus() {
    isVibrationEnabled = !isVibrationEnabled;
    EventManager::Send(VibrationChangeEvent::Create(isVibrationEnabled));
    // Because the flip has already happened, the gate inside lets this through only when vibration
    // was just switched on; switching off stays still without a test here.
    TriggerHapticIfEnabled(HapticPreset::MediumImpact);
    return isVibrationEnabled;
}

}  // namespace Pellora::Systems::Vibration
