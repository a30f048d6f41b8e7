#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "game/audio/Sound.h"

namespace Pellora::Systems::AudioSystems::SoundSystem {

/// Plays its sound on the shared interface source when its element is clicked.
class UiSoundComponent : public engine::Component, public engine::IPointerClickHandler {
    ENGINE_OBJECT(UiSoundComponent, engine::Component, "Pellora.Systems.AudioSystems.SoundSystem.UiSoundComponent")
public:
    void Describe(engine::FieldVisitor& v) override;
    void OnPointerClick(const engine::PointerEventData& data) override;

    std::shared_ptr<Sound> sound;
};

}  // namespace Pellora::Systems::AudioSystems::SoundSystem
