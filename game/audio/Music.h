/*
 * Holds one piece of music as public fields, and exposes them read-only through IMusicData. The
 * type can be read as an enum or as a plain number, both taken from the same field.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/content/DataAsset.h"
#include "game/audio/AudioInterfaces.h"

namespace Pellora::Systems::AudioSystems::MusicSystem {

/// A music piece as authored: looked up by name, or by type when no name is asked for.
class Music : public engine::DataAsset, public IMusicData {
    ENGINE_OBJECT(Music, engine::DataAsset, "Pellora.Systems.AudioSystems.MusicSystem.Music")
public:
    void Describe(engine::FieldVisitor& v) override;

    int TypeValue() const override { return static_cast<int>(type); }
    MusicType TypeEnum() const override { return type; }
    const std::string& Name() const override { return name; }
    // Can be null: Describe leaves the clip empty when its file is broken, so callers check before
    // use.
    const std::shared_ptr<engine::AudioClip>& Clip() const override { return clip; }
    float Volume() const override { return volume; }
    float Pitch() const override { return pitch; }
    bool Loop() const override { return loop; }

    MusicType type = MusicType::None;
    std::string name;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 0.75f;
    float pitch = 1;
    bool loop = false;
};

}  // namespace Pellora::Systems::AudioSystems::MusicSystem
