#pragma once
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/audio/MusicSystem.h"
#include "game/audio/SoundSystem.h"
#include "game/audio/VibrationSystem.h"
#include "game/ui/popups/BasePopUp.h"


namespace Pellora::Systems::PopUps {

// Switches for vibration, sound and music, read from their services when the popup is made. A
// change of a toggle flips its service once, whatever value the toggle reports, so the two can
// never drift apart by a double flip.
class SettingsPopUp : public BasePopUp {
    ENGINE_OBJECT(SettingsPopUp, BasePopUp, "Pellora.Systems.PopUps.SettingsPopUp")
public:
    static constexpr float APPEAR_DURATION = 0.3f;

    void Describe(engine::FieldVisitor& v) override;

    engine::Ref<engine::Toggle> vibrationToggle;
    engine::Ref<engine::Toggle> soundToggle;
    engine::Ref<engine::Toggle> musicToggle;
    engine::Ref<engine::Button> privacyPolicyButton;

protected:
    void Initialize() override;
    engine::Routine AppearProgress() override;

private:
    void OnVibrationToggleChanged(bool isOn);
    void OnSoundToggleChanged(bool isOn);
    void OnMusicToggleChanged(bool isOn);
    void OnPrivacyPolicyButton();
    /// False (with an error naming the field) when the toggle is not set.
    bool Check(const engine::Ref<engine::Toggle>& toggle, const char* field) const;

    engine::Ref<Vibration::VibrationSystem> _vibrationSystem;
    engine::Ref<AudioSystems::SoundSystem::SoundSystem> _soundSystem;
    engine::Ref<AudioSystems::MusicSystem::MusicSystem> _musicSystem;
};

}  // namespace Pellora::Systems::PopUps
