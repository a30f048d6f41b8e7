#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Fresh.h"
#include "game/audio/AudioInterfaces.h"
#include "game/audio/AudioLookup.h"
#include "game/audio/Music.h"
#include "game/audio/StaticAudioSource.h"
#include "game/framework/BaseSystem.h"

namespace Pellora::Systems::AudioSystems::MusicSystem {

// Background music on one shared source under the main camera. The player's on/off switch is
// saved; switching off pauses, switching on resumes the paused piece when it is the first of
// type None.
class MusicSystem : public BaseSystem<MusicSystem>, public IAudioSystem {
    ENGINE_OBJECT(MusicSystem, BaseSystem<MusicSystem>, "Pellora.Systems.AudioSystems.MusicSystem.MusicSystem")
public:
    MusicSystem() : lookup_("MusicSystem.musicList") {}
    void Describe(engine::FieldVisitor& v) override;
    void DescribeSaved(SavedFields& f) override;
    void Initialize() override;

    /// The shared music source; null before the service initialised.
    engine::AudioSource* AudioSource();
    const std::shared_ptr<engine::AudioMixerGroup>& AudioMixerGroup() const override { return musicMixerGroup; }
    bool IsMusicEnabled() const { return isMusicEnabled; }

    /// Switches to the piece at once; the piece already playing is left alone.
    void Play(std::string_view name, MusicType musicType);
    void Pause();
    /// Resumes only the piece found, and only when it is the one paused on the source.
    void UnPause(std::string_view name, MusicType musicType);
    void Stop();
    /// By name, or the first of the type when the name is blank; null when nothing matches.
    Music* GetMusicData(std::string_view name, MusicType musicType);
    /// Flips the switch, announces it, then resumes or pauses; returns the new state.
    bool ChangeMusicStatus();

    std::shared_ptr<engine::AudioMixerGroup> musicMixerGroup;
    std::vector<std::shared_ptr<Music>> musicList;

private:
    engine::Fresh<std::unique_ptr<StaticAudioSource<Music>>> staticAudioSource;
    engine::Fresh<bool, true> isMusicEnabled;
    AudioLookup<Music> lookup_;
};

}  // namespace Pellora::Systems::AudioSystems::MusicSystem
