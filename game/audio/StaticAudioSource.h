#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "game/util/StringExtentions.h"

namespace Pellora::Systems::AudioSystems {

namespace detail {
/// A new object under the main camera (at its origin) with a source routed to `mixerGroup`.
engine::AudioSource* CreateSharedAudioSource(const std::string& objectName,
                                             const std::shared_ptr<engine::AudioMixerGroup>& mixerGroup);
}  // namespace detail

// One audio source shared by a service, on an object named after the data type it plays
// ("SoundAudioSource"). The main camera lives in the game scene, which every level reloads; when
// the source went with it, the next use makes a new one under the camera of the day.
template <class T>
class StaticAudioSource {
public:
    explicit StaticAudioSource(std::shared_ptr<engine::AudioMixerGroup> mixerGroup)
        : audioMixerGroup(std::move(mixerGroup)) {
        Create();
    }
    StaticAudioSource(const StaticAudioSource&) = delete;

    engine::AudioSource* AudioSource() {
        if (!audioSource) Create();
        return audioSource.get();
    }
    const std::shared_ptr<engine::AudioMixerGroup>& AudioMixerGroup() const { return audioMixerGroup; }

    /// A one-shot overlaps whatever plays; otherwise the data's clip, volume and pitch replace
    /// what the source plays.
    void Play(const T& data, bool playOneShot) {
        engine::AudioSource* source = AudioSource();
        if (!source) return;
        if (playOneShot) {
            source->PlayOneShot(data.Clip(), data.Volume());
            return;
        }
        source->clip = data.Clip();
        source->volume = data.Volume();
        source->pitch = data.Pitch();
        source->Play();
    }

private:
    void Create() {
        audioSource = detail::CreateSharedAudioSource(StringExtentions::GetLastType(T::StaticType().fullName) + "AudioSource",
                                                      audioMixerGroup);
    }

    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioMixerGroup> audioMixerGroup;
};

}  // namespace Pellora::Systems::AudioSystems
