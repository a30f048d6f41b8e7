/*
 * Plays sound effects along two paths behind one saved on/off switch. PlayUI layers one-shots on
 * the shared source, which exists only after Initialize; Play uses the source of the object passed
 * in and does not need the shared one. Both read the switch at the moment of the request.
 */
#include "game/audio/SoundSystem.h"

#include "game/framework/EventManager.h"
#include "game/framework/SavedFields.h"
#include "game/framework/events/SoundEvents.h"

ENGINE_REGISTER(Pellora::Systems::AudioSystems::SoundSystem::SoundSystem)

namespace Pellora::Systems::AudioSystems::SoundSystem {

void SoundSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("soundMixerGroup", soundMixerGroup);
    v("uiSounds", uiSounds);
}

void SoundSystem::DescribeSaved(SavedFields& f) { f("Orvo.Sound.IsSoundEnabled", isSoundEnabled); }

void SoundSystem::Initialize() {
    BaseSystem::Initialize();
    uiStaticAudioSource = std::make_unique<StaticAudioSource<Sound>>(soundMixerGroup);
}

engine::AudioSource* SoundSystem::AudioSource() {
    return uiStaticAudioSource ? uiStaticAudioSource->AudioSource() : nullptr;
}

void SoundSystem::PlayUI(const Sound* soundData, std::string_view name, SoundType musicType) {
    // A sound passed in wins: name and type are then ignored, and it need not be in uiSounds.
    if (!soundData) soundData = GetSoundData(name, musicType);
    if (!soundData || !isSoundEnabled || !uiStaticAudioSource) return;
    uiStaticAudioSource->Play(*soundData, true);
}

Sound* SoundSystem::GetSoundData(std::string_view name, SoundType musicType) {
    return lookup_.Find(uiSounds, name, static_cast<int>(musicType));
}

void SoundSystem::Play(ISoundable* soundable, const Sound* sound) {
    // Tested before the warning below, so with sound off a missing source or sound goes
    // unreported.
    if (!soundable || !isSoundEnabled) return;
    engine::AudioSource* source = soundable->AudioSource();
    if (!source || !sound) {
        engine::Log::Warningf("SoundSystem.Play: {}; nothing plays", !source ? "the object has no audio source" : "no sound given");
        return;
    }
    // Started this way, the clip sounds with the volume and pitch set on the source. A busy
    // source, or one holding another clip, gets a one-shot with the sound's own volume instead,
    // which leaves its current clip in place.
    if (!source->isPlaying() && source->clip == sound->clip) {
        source->Play();
        return;
    }
    source->PlayOneShot(sound->clip, sound->volume);
}

bool SoundSystem::ChangeSoundStatus() {
    isSoundEnabled = !isSoundEnabled;
    EventManager::Send(Events::SoundStatusChangedEvent::Create(isSoundEnabled));
    return isSoundEnabled;
}

}  // namespace Pellora::Systems::AudioSystems::SoundSystem
