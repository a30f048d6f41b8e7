/*
 * Adds itself to the world's audio module while enabled; the module hears from the
 * longest-registered listener.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/World.h"

namespace engine {

ENGINE_REGISTER(AudioListener)

void AudioListener::OnEnable() { AudioModule::Of(world()).Register(*this); }
void AudioListener::OnDisable() {
    if (auto* module = world().FindModule<AudioModule>()) module->Unregister(*this);
}

}  // namespace engine
