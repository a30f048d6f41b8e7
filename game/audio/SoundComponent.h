#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "game/audio/AudioInterfaces.h"
#include "game/audio/AudioableData.h"
#include "game/audio/Sound.h"

namespace Pellora::Systems::AudioSystems::SoundSystem {

// Sounds of a scene object on its own audio source, set up at creation: routed to the sound
// service's mixer group, holding the first sound's clip, configured by `audioableData` when
// given. A component without sounds removes itself.
class SoundComponent : public engine::Component, public ISoundable {
    ENGINE_OBJECT(SoundComponent, engine::Component, "Pellora.Systems.AudioSystems.SoundSystem.SoundComponent")
public:
    SoundComponent() = default;
    void Describe(engine::FieldVisitor& v) override;
    void Awake() override;

    engine::AudioSource* AudioSource() override { return audioSource.get(); }
    const std::vector<std::shared_ptr<Sound>>& Sounds() const override { return sounds; }

    /// The first sound of that type, through the sound service; nothing when there is none.
    void Play(SoundType soundType);

    std::shared_ptr<AudioableData> audioableData;
    std::vector<std::shared_ptr<Sound>> sounds;

private:
    void Configure(const AudioableData& data);

    engine::Fresh<engine::Ref<engine::AudioSource>> audioSource;
};

}  // namespace Pellora::Systems::AudioSystems::SoundSystem
