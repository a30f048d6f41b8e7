/*
 * Turns a click on its element into an interface sound by handing the assigned sound to
 * SoundSystem::PlayUI, which applies the on/off switch.
 */
#include "game/audio/UiSoundComponent.h"

#include "engine/core/GameObject.h"
#include "game/audio/SoundSystem.h"
#include "game/framework/Orvo.h"

ENGINE_REGISTER(Pellora::Systems::AudioSystems::SoundSystem::UiSoundComponent)

namespace Pellora::Systems::AudioSystems::SoundSystem {

void UiSoundComponent::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("sound", sound);
}

void UiSoundComponent::OnPointerClick(const engine::PointerEventData&) {
    if (!sound) {
        engine::Log::Warning("Sound has not been assigned to the " + gameObject()->name());
        return;
    }
    // The sound is not null here, so PlayUI does no lookup and the blank name and None have no
    // effect.
    if (auto* soundSystem = Orvo::GetSystem<SoundSystem>()) soundSystem->PlayUI(sound.get(), {}, SoundType::None);
}

}  // namespace Pellora::Systems::AudioSystems::SoundSystem
