/*
 * Gives a scene object its own audio source and plays the object's sounds on it by type. Awake
 * checks the sound list, finds or adds the source, routes it and sets its clip, and only then
 * applies the authored data, because Configure dereferences audioSource. Play picks the sound here
 * but leaves the playing to SoundSystem, which applies the on/off switch.
 */
#include "game/audio/SoundComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/audio/SoundSystem.h"
#include "game/framework/Orvo.h"

ENGINE_REGISTER(Pellora::Systems::AudioSystems::SoundSystem::SoundComponent)

namespace Pellora::Systems::AudioSystems::SoundSystem {

void SoundComponent::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("audioableData", audioableData);
    v("sounds", sounds);
}

void SoundComponent::Awake() {
    // Only the first entry is tested, because its clip is read below. Later entries may be null;
    // Play passes over them.
    if (sounds.empty() || !sounds.front()) {
        engine::Log::Info(" Sound Component of scenenode: " + gameObject()->name() +
                          " does not have sound, destroying component...");
        world().DestroyImmediate(this);
        // The component has just been destroyed, so nothing may touch its members from here on.
        return;
    }
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
    audioSource = source;
    if (auto* soundSystem = Orvo::GetSystem<SoundSystem>()) source->outputAudioMixerGroup = soundSystem->soundMixerGroup;
    source->playOnAwake = false;
    source->clip = sounds.front()->clip;
    if (audioableData) Configure(*audioableData);
}

void SoundComponent::Configure(const AudioableData& data) {
    engine::AudioSource& source = *audioSource;
    source.priority = data.priority;
    source.volume = data.volume;
    source.pitch = data.pitch;
    source.panStereo = data.stereoPan;
    source.spatialBlend = data.spatialBlend;
    source.reverbZoneMix = data.reverbZoneMix;
    const ThreeDSoundSettings& space = data.threeDSoundSettings;
    source.dopplerLevel = space.dopplerLevel;
    source.spread = space.spread;
    source.minDistance = space.distanceMin;
    source.maxDistance = space.distanceMax;
    source.rolloffMode = space.volumeRolloff;
    // In the other rolloff modes the source keeps the curve it already has.
    if (space.volumeRolloff == engine::AudioRolloffMode::Custom) source.customRolloffCurve = space.distanceCurve;
}

void SoundComponent::Play(SoundType soundType) {
    for (const auto& sound : sounds) {
        if (sound && sound->type == soundType) {
            if (auto* soundSystem = Orvo::GetSystem<SoundSystem>()) soundSystem->Play(this, sound.get());
            return;
        }
    }
}

}  // namespace Pellora::Systems::AudioSystems::SoundSystem
