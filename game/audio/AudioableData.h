/*
 * An asset whose public fields hold audio source settings, with getters that expose the same
 * values read-only through IAudioableData, so a reader needs to know only the interface.
 */
#pragma once
#include "engine/content/DataAsset.h"
#include "game/audio/AudioInterfaces.h"
#include "game/audio/ThreeDSoundSettings.h"

namespace Pellora::Systems::AudioSystems {

/// The configuration a SoundComponent copies onto its object's audio source.
class AudioableData : public engine::DataAsset, public IAudioableData {
    ENGINE_OBJECT(AudioableData, engine::DataAsset, "Pellora.Systems.AudioSystems.AudioableData")
public:
    void Describe(engine::FieldVisitor& v) override;

    int Priority() const override { return priority; }
    float Volume() const override { return volume; }
    float Pitch() const override { return pitch; }
    float StereoPan() const override { return stereoPan; }
    float SpatialBlend() const override { return spatialBlend; }
    float ReverbZoneMix() const override { return reverbZoneMix; }
    // Inside the class the plain name means this method, so the type needs its namespace in front.
    // The reference is valid only while the asset lives.
    const AudioSystems::ThreeDSoundSettings& ThreeDSoundSettings() const override { return threeDSoundSettings; }

    int priority = 128;
    float volume = 1;
    float pitch = 1;
    float stereoPan = 0;
    /// 1: fully positional.
    float spatialBlend = 1;
    float reverbZoneMix = 1;
    AudioSystems::ThreeDSoundSettings threeDSoundSettings;
};

}  // namespace Pellora::Systems::AudioSystems
