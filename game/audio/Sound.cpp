#include "game/audio/Sound.h"

ENGINE_REGISTER(Pellora::Systems::AudioSystems::SoundSystem::Sound)

namespace Pellora::Systems::AudioSystems::SoundSystem {

void Sound::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("type", type);
    v("name", name);
    // A broken sound file costs that sound: it plays nothing, with a warning.
    v.Field("clip", &clip, engine::LeftEmptyWhenBroken<decltype(clip)>());
    v("volume", volume);
    v("pitch", pitch);
}

}  // namespace Pellora::Systems::AudioSystems::SoundSystem
