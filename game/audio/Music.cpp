#include "game/audio/Music.h"

ENGINE_REGISTER(Pellora::Systems::AudioSystems::MusicSystem::Music)

namespace Pellora::Systems::AudioSystems::MusicSystem {

void Music::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("type", type);
    v("name", name);
    // A broken music file costs that track: it plays nothing, with a warning.
    v.Field("clip", &clip, engine::LeftEmptyWhenBroken<decltype(clip)>());
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
}

}  // namespace Pellora::Systems::AudioSystems::MusicSystem
