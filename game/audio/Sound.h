#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/content/DataAsset.h"
#include "game/audio/AudioInterfaces.h"

namespace Pellora::Systems::AudioSystems::SoundSystem {

/// A sound effect as authored: looked up by name, or by type when no name is asked for.
class Sound : public engine::DataAsset, public ISoundData {
    ENGINE_OBJECT(Sound, engine::DataAsset, "Pellora.Systems.AudioSystems.SoundSystem.Sound")
public:
    void Describe(engine::FieldVisitor& v) override;

    int TypeValue() const override { return static_cast<int>(type); }
    SoundType TypeEnum() const override { return type; }
    const std::string& Name() const override { return name; }
    const std::shared_ptr<engine::AudioClip>& Clip() const override { return clip; }
    float Volume() const override { return volume; }
    float Pitch() const override { return pitch; }

    SoundType type = SoundType::None;
    std::string name;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 0.75f;
    float pitch = 1;
};

}  // namespace Pellora::Systems::AudioSystems::SoundSystem
