/*
 * Defines the music types and their text names; the values reach AudioLookup as ints, and the
 * music switch resumes with None.
 */
#pragma once
#include "engine/core/Fields.h"

namespace Pellora::Systems::AudioSystems::MusicSystem {

enum class MusicType { None = 0, Music1 = 1 };

}  // namespace Pellora::Systems::AudioSystems::MusicSystem

ENGINE_ENUM(Pellora::Systems::AudioSystems::MusicSystem::MusicType,
            {Pellora::Systems::AudioSystems::MusicSystem::MusicType::None, "None"},
            {Pellora::Systems::AudioSystems::MusicSystem::MusicType::Music1, "Music1"})
