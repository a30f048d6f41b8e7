#pragma once
#include "engine/content/DataAsset.h"

namespace engine {

/// Where sources send their sound; its volume scales all of them (sound effects, music).
class AudioMixerGroup : public DataAsset {
    ENGINE_OBJECT(AudioMixerGroup, DataAsset, "engine.AudioMixerGroup")
public:
    void Describe(FieldVisitor& v) override;
    /// Linear gain, 0..1.
    float volume = 1;
};

}  // namespace engine
