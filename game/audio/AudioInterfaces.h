#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/audio/MusicType.h"
#include "game/audio/SoundType.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace Pellora::Systems::AudioSystems {

struct ThreeDSoundSettings;

// The engine's reflection already owns Type() on every object, so the numeric type of a piece of
// audio data reads as TypeValue().
class IListenableData {
public:
    virtual ~IListenableData() = default;
    virtual int TypeValue() const = 0;
    virtual const std::string& Name() const = 0;
    virtual const std::shared_ptr<engine::AudioClip>& Clip() const = 0;
    virtual float Volume() const = 0;
    virtual float Pitch() const = 0;
};

/// Anything that plays on an engine audio source of its own.
class IListenable {
public:
    virtual ~IListenable() = default;
    virtual engine::AudioSource* AudioSource() = 0;
};

class IAudioSystem {
public:
    virtual ~IAudioSystem() = default;
    virtual const std::shared_ptr<engine::AudioMixerGroup>& AudioMixerGroup() const = 0;
};

/// Settings copied onto a per-object audio source.
class IAudioableData {
public:
    virtual ~IAudioableData() = default;
    virtual int Priority() const = 0;
    virtual float Volume() const = 0;
    virtual float Pitch() const = 0;
    virtual float StereoPan() const = 0;
    virtual float SpatialBlend() const = 0;
    virtual float ReverbZoneMix() const = 0;
    virtual const AudioSystems::ThreeDSoundSettings& ThreeDSoundSettings() const = 0;
};

}  // namespace Pellora::Systems::AudioSystems

namespace Pellora::Systems::AudioSystems::SoundSystem {

class Sound;

class ISoundData : public IListenableData {
public:
    virtual SoundType TypeEnum() const = 0;
};

class ISoundable : public IListenable {
public:
    virtual const std::vector<std::shared_ptr<Sound>>& Sounds() const = 0;
};

}  // namespace Pellora::Systems::AudioSystems::SoundSystem

namespace Pellora::Systems::AudioSystems::MusicSystem {

class Music;

class IMusicData : public IListenableData {
public:
    virtual bool Loop() const = 0;
    virtual MusicType TypeEnum() const = 0;
};

class IMusicable : public IListenable {
public:
    virtual const std::shared_ptr<MusicSystem::Music>& Music() const = 0;
};

}  // namespace Pellora::Systems::AudioSystems::MusicSystem
