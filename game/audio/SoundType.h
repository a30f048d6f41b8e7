/*
 * Defines the sound types and their text names; the values reach AudioLookup as ints. None is the
 * default both for a new Sound and for PlayUI, so a sound with no type set is found under None.
 */
#pragma once
#include "engine/core/Fields.h"

namespace Pellora::Systems::AudioSystems::SoundSystem {

enum class SoundType { None = 0, ButtonClick = 1, ToggleButtonEnabled = 2, ToggleButtonDisabled = 3, CurrencyUpdate = 4 };

}  // namespace Pellora::Systems::AudioSystems::SoundSystem

// A new enumerator needs a row here too, or it has no text name.
ENGINE_ENUM(Pellora::Systems::AudioSystems::SoundSystem::SoundType,
            {Pellora::Systems::AudioSystems::SoundSystem::SoundType::None, "None"},
            {Pellora::Systems::AudioSystems::SoundSystem::SoundType::ButtonClick, "ButtonClick"},
            {Pellora::Systems::AudioSystems::SoundSystem::SoundType::ToggleButtonEnabled, "ToggleButtonEnabled"},
            {Pellora::Systems::AudioSystems::SoundSystem::SoundType::ToggleButtonDisabled, "ToggleButtonDisabled"},
            {Pellora::Systems::AudioSystems::SoundSystem::SoundType::CurrencyUpdate, "CurrencyUpdate"})
