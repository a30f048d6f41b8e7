/*
 * Registers the audio settings asset and passes its fields by name to a visitor, those of the base
 * class first.
 */
#include "game/audio/AudioableData.h"

ENGINE_REGISTER(Pellora::Systems::AudioSystems::AudioableData)

namespace Pellora::Systems::AudioSystems {

void AudioableData::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("priority", priority);
    v("volume", volume);
    v("pitch", pitch);
    v("stereoPan", stereoPan);
    v("spatialBlend", spatialBlend);
    v("reverbZoneMix", reverbZoneMix);
    v("threeDSoundSettings", threeDSoundSettings);
}

}  // namespace Pellora::Systems::AudioSystems
