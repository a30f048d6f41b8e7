/*
 * Answers cut and shave events by playing interface sounds through the shared sound system. The
 * system is looked up once and cached in soundSystem, either by Start or by the first event
 * through Sounds, whichever comes first. Both handlers play nothing if the lookup fails.
 */
#include "game/gameplay/presentation/AudioManager.h"

#include "game/audio/SoundSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/events/GamePlayEvents.h"

ENGINE_REGISTER(Pellora::GamePlay::AudioManager)

namespace Pellora::GamePlay {

using Systems::AudioSystems::SoundSystem::SoundSystem;
using Systems::AudioSystems::SoundSystem::SoundType;

void AudioManager::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("hairCutSound", hairCutSound);
    v("shaveSound", shaveSound);
}

void AudioManager::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&AudioManager::OnCutHair>(this));
    EventManager::RegisterHandler(HandlerOf<&AudioManager::OnShaveHair>(this));
}

void AudioManager::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&AudioManager::OnCutHair>(this));
    EventManager::UnregisterHandler(HandlerOf<&AudioManager::OnShaveHair>(this));
}

void AudioManager::Start() { soundSystem = Orvo::GetSystem<SoundSystem>(); }

SoundSystem* AudioManager::Sounds() {
    // An event may come before the first frame of a freshly spawned level.
    if (!soundSystem) soundSystem = Orvo::GetSystem<SoundSystem>();
    return soundSystem.get();
}

// Reads the cached system without looking it up, so the answer is false until Start or Sounds has
// filled the cache.
bool AudioManager::isPlayingUIAudio() const {
    engine::AudioSource* source = soundSystem ? soundSystem->AudioSource() : nullptr;
    return source && source->isPlaying();
}

void AudioManager::OnCutHair(const Events::CutHairEvent&) {
    if (SoundSystem* sounds = Sounds()) sounds->PlayUI(hairCutSound.get(), {}, SoundType::None);
}

void AudioManager::OnShaveHair(const Events::ShaveHairEvent&) {
    // Sounds has to run before isPlayingUIAudio, which would otherwise report silence on an empty
    // cache.
    SoundSystem* sounds = Sounds();
    if (sounds && !isPlayingUIAudio()) sounds->PlayUI(shaveSound.get(), {}, SoundType::None);
}

}  // namespace Pellora::GamePlay
