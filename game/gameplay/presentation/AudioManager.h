#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "game/audio/Sound.h"

namespace Pellora::Systems::AudioSystems::SoundSystem {
class SoundSystem;
}
namespace Pellora::GamePlay::Events {
class CutHairEvent;
class ShaveHairEvent;
}  // namespace Pellora::GamePlay::Events

namespace Pellora::GamePlay {

// The run's sounds: a cut always sounds; a shave sounds only while no interface sound plays, so
// a row of shaves does not restart it and a cut is never talked over.
class AudioManager : public engine::Component {
    ENGINE_OBJECT(AudioManager, engine::Component, "Pellora.GamePlay.AudioManager")
public:
    AudioManager() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    bool isPlayingUIAudio() const;

    std::shared_ptr<Systems::AudioSystems::SoundSystem::Sound> hairCutSound;
    std::shared_ptr<Systems::AudioSystems::SoundSystem::Sound> shaveSound;

private:
    void OnCutHair(const Events::CutHairEvent& e);
    void OnShaveHair(const Events::ShaveHairEvent& e);
    Systems::AudioSystems::SoundSystem::SoundSystem* Sounds();

    engine::Fresh<engine::Ref<Systems::AudioSystems::SoundSystem::SoundSystem>> soundSystem;
};

}  // namespace Pellora::GamePlay
