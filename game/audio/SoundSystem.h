#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Fresh.h"
#include "game/audio/AudioInterfaces.h"
#include "game/audio/AudioLookup.h"
#include "game/audio/Sound.h"
#include "game/audio/StaticAudioSource.h"
#include "game/framework/BaseSystem.h"

namespace Pellora::Systems::AudioSystems::SoundSystem {

// Sound effects: interface sounds as one-shots on one shared source under the main camera, and
// sounds on objects' own sources. The player's on/off switch is saved; switching it neither stops
// nor replays anything.
class SoundSystem : public BaseSystem<SoundSystem>, public IListenable, public IAudioSystem {
    ENGINE_OBJECT(SoundSystem, BaseSystem<SoundSystem>, "Pellora.Systems.AudioSystems.SoundSystem.SoundSystem")
public:
    SoundSystem() : lookup_("SoundSystem.uiSounds") {}
    void Describe(engine::FieldVisitor& v) override;
    void DescribeSaved(SavedFields& f) override;
    void Initialize() override;

    /// The shared interface source; null before the service initialised.
    engine::AudioSource* AudioSource() override;
    const std::shared_ptr<engine::AudioMixerGroup>& AudioMixerGroup() const override { return soundMixerGroup; }
    bool IsSoundEnabled() const { return isSoundEnabled; }

    /// Plays once on the shared source, overlapping what plays there; without `soundData` it is
    /// looked up by name (or by type for a blank name). Nothing while sound is off.
    void PlayUI(const Sound* soundData, std::string_view name = {}, SoundType musicType = SoundType::None);
    /// By name, or the first of the type when the name is blank; null when nothing matches.
    Sound* GetSoundData(std::string_view name, SoundType musicType);
    /// Starts the object's own source when it holds the sound's clip and is idle; otherwise plays
    /// the sound once on it.
    void Play(ISoundable* soundable, const Sound* sound);
    /// Flips the switch, announces it and returns the new state.
    bool ChangeSoundStatus();

    std::shared_ptr<engine::AudioMixerGroup> soundMixerGroup;
    std::vector<std::shared_ptr<Sound>> uiSounds;

private:
    engine::Fresh<std::unique_ptr<StaticAudioSource<Sound>>> uiStaticAudioSource;
    engine::Fresh<bool, true> isSoundEnabled;
    AudioLookup<Sound> lookup_;
};

}  // namespace Pellora::Systems::AudioSystems::SoundSystem
