/*
 * Exposes the group's volume as a field, after those of its base class.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/core/Fields.h"

namespace engine {

ENGINE_REGISTER(AudioMixerGroup)

void AudioMixerGroup::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("volume", volume);
}

}  // namespace engine
