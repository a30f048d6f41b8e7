/*
 * Connects three toggles to the vibration, sound and music services and opens the privacy page.
 * Initialize copies each service's state into its toggle and only then listens; from there on a
 * change of the toggle flips the service, and the state the service returns is logged and picks
 * the answering sound. The contents start at scale zero, and AppearProgress grows them to full
 * size.
 */
#include "game/ui/popups/SettingsPopUp.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/framework/Orvo.h"
#include "game/ui/popups/PopUpSystem.h"
#include "game/ui/popups/TextPagePopUp.h"
#include "game/ui/windows/IWindowExtentions.h"

ENGINE_REGISTER(Pellora::Systems::PopUps::SettingsPopUp)

namespace Pellora::Systems::PopUps {

namespace {
const char* BoolName(bool value) {
    return value ? "True" : "False";
}

// A switch answers with the sound of its new state (silent when sound itself was just switched off).
void PlayToggleSound(bool isOn) {
    using namespace AudioSystems::SoundSystem;
    // Without a sound system the switch still works, just silently.
    if (auto* sounds = Orvo::GetSystem<SoundSystem>())
        sounds->PlayUI(nullptr, {}, isOn ? SoundType::ToggleButtonEnabled : SoundType::ToggleButtonDisabled);
}
}  // namespace

void SettingsPopUp::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("vibrationToggle", vibrationToggle);
    v("soundToggle", soundToggle);
    v("musicToggle", musicToggle);
    v("privacyPolicyButton", privacyPolicyButton);
}

// Lets Initialize skip one unset toggle and still connect the others.
bool SettingsPopUp::Check(const engine::Ref<engine::Toggle>& toggle, const char* field) const {
    if (toggle) return true;
    engine::Log::Errorf("SettingsPopUp '{}': {} is not set; that setting cannot be changed here",
                        gameObject()->name(), field);
    return false;
}

// The base call comes first because it connects the background button that closes the popup.
void SettingsPopUp::Initialize() {
    BasePopUp::Initialize();
    // Zero is the start of the scale tween in AppearProgress; at full scale the tween would have
    // nothing to grow.
    if (engine::RectTransform* contents = contentsRectTransform()) contents->SetLocalScale({0, 0, 0});

    // Set before the listeners are added, so that reading the services flips none of them.
    if (Check(vibrationToggle, "vibrationToggle")) {
        _vibrationSystem = Orvo::GetSystem<Vibration::VibrationSystem>();
        vibrationToggle->SetIsOnWithoutNotify(_vibrationSystem->IsVibrationEnabled());
        vibrationToggle->onValueChanged.AddListener(this, &SettingsPopUp::OnVibrationToggleChanged);
    }
    if (Check(soundToggle, "soundToggle")) {
        _soundSystem = Orvo::GetSystem<AudioSystems::SoundSystem::SoundSystem>();
        soundToggle->SetIsOnWithoutNotify(_soundSystem->IsSoundEnabled());
        soundToggle->onValueChanged.AddListener(this, &SettingsPopUp::OnSoundToggleChanged);
    }
    if (Check(musicToggle, "musicToggle")) {
        _musicSystem = Orvo::GetSystem<AudioSystems::MusicSystem::MusicSystem>();
        musicToggle->SetIsOnWithoutNotify(_musicSystem->IsMusicEnabled());
        musicToggle->onValueChanged.AddListener(this, &SettingsPopUp::OnMusicToggleChanged);
    }
    // Only a warning, because the switches work without this button.
    if (privacyPolicyButton)
        privacyPolicyButton->onClick.AddListener(this, &SettingsPopUp::OnPrivacyPolicyButton);
    else
        engine::Log::Warningf("SettingsPopUp '{}': privacyPolicyButton is not set", gameObject()->name());
}

// The reported value is ignored: the service flips its own state and returns the result. If
// vibration was on, the call returns false, "False" is logged and the ToggleButtonDisabled sound
// is requested.
void SettingsPopUp::OnVibrationToggleChanged(bool) {
    // Initialize normally fills this reference; it is looked up again only if it is empty by now.
    if (!_vibrationSystem) _vibrationSystem = Orvo::GetSystem<Vibration::VibrationSystem>();
    bool on = _vibrationSystem->ChangeVibrationStatus();
    engine::Log::Infof("Vibraiton status changed to: {}", BoolName(on));
    PlayToggleSound(on);
}

void SettingsPopUp::OnSoundToggleChanged(bool) {
    if (!_soundSystem) _soundSystem = Orvo::GetSystem<AudioSystems::SoundSystem::SoundSystem>();
    // The flip comes before the sound request, so the sound system is already in its new state
    // when asked to play.
    bool on = _soundSystem->ChangeSoundStatus();
    engine::Log::Infof("Music sound status changed to: {}", BoolName(on));
    PlayToggleSound(on);
}

void SettingsPopUp::OnMusicToggleChanged(bool) {
    if (!_musicSystem) _musicSystem = Orvo::GetSystem<AudioSystems::MusicSystem::MusicSystem>();
    bool on = _musicSystem->ChangeMusicStatus();
    engine::Log::Infof("Music sound status changed to: {}", BoolName(on));
    PlayToggleSound(on);
}

// The privacy text is a page of the content, shown in a popup over the settings.
void SettingsPopUp::OnPrivacyPolicyButton() {
    // A new page popup becomes the last sibling under the safe area, which puts it over the
    // settings; one that is already live is reused.
    if (auto* popUps = Orvo::GetSystem<PopUpSystem>())
        Windows::IWindowExtentions::Show(popUps->ForceGet<TextPagePopUp>());
}

engine::Routine SettingsPopUp::AppearProgress() {
    engine::RectTransform* contents = contentsRectTransform();
    // With no contents there is nothing to scale, so the routine waits one frame and ends;
    // contentsRectTransform has logged the error.
    if (!contents) {
        co_await engine::Wait::NextFrame();
        co_return;
    }
    // OutBack overshoots full scale briefly before settling at 1, which gives the popup a small
    // bounce.
    co_await engine::TweenManager::Current()
        .Scale(contents, 1.0f, APPEAR_DURATION)
        .SetEase(engine::Ease::OutBack);
}

}  // namespace Pellora::Systems::PopUps
