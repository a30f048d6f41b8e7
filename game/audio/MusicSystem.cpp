/*
 * Keeps background music on one shared audio source, gated by a saved on/off switch. A request
 * goes through the lookup over musicList to a piece, then to the StaticAudioSource that Initialize
 * builds; until then AudioSource() returns null and the playback calls do nothing. The class
 * stores no current piece: the clip on the source tells it, and both Play and UnPause compare
 * against that.
 */
#include "game/audio/MusicSystem.h"

#include "game/framework/EventManager.h"
#include "game/framework/SavedFields.h"
#include "game/framework/events/MusicEvents.h"

ENGINE_REGISTER(Pellora::Systems::AudioSystems::MusicSystem::MusicSystem)

namespace Pellora::Systems::AudioSystems::MusicSystem {

void MusicSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("musicMixerGroup", musicMixerGroup);
    v("musicList", musicList);
}

void MusicSystem::DescribeSaved(SavedFields& f) { f("Orvo.Music.IsMusicEnabled", isMusicEnabled); }

void MusicSystem::Initialize() {
    BaseSystem::Initialize();
    // The shared source keeps the mixer group it is given here, so pointing musicMixerGroup at
    // another group later does not reroute it.
    staticAudioSource = std::make_unique<StaticAudioSource<Music>>(musicMixerGroup);
}

engine::AudioSource* MusicSystem::AudioSource() { return staticAudioSource ? staticAudioSource->AudioSource() : nullptr; }

Music* MusicSystem::GetMusicData(std::string_view name, MusicType musicType) {
    return lookup_.Find(musicList, name, static_cast<int>(musicType));
}

void MusicSystem::Play(std::string_view name, MusicType musicType) {
    Music* music = GetMusicData(name, musicType);
    engine::AudioSource* source = AudioSource();
    if (!music || !isMusicEnabled || !source) return;
    // A repeated request must not restart the piece that is sounding. When the source is paused or
    // stopped this test fails, and the same piece goes through a full Play.
    if (source->clip == music->clip && source->isPlaying()) return;
    // The shared source is given clip, volume and pitch by the piece; whether it loops is the
    // piece's too, so a looping piece keeps the level company.
    source->loop = music->loop;
    staticAudioSource->Play(*music, false);
}

void MusicSystem::Pause() {
    engine::AudioSource* source = AudioSource();
    if (source && source->isPlaying()) source->Pause();
}

void MusicSystem::UnPause(std::string_view name, MusicType musicType) {
    engine::AudioSource* source = AudioSource();
    if (!source || source->isPlaying()) return;
    Music* music = GetMusicData(name, musicType);
    if (music && isMusicEnabled && music->clip == source->clip) source->UnPause();
}

void MusicSystem::Stop() {
    if (engine::AudioSource* source = AudioSource()) source->Stop();
}

bool MusicSystem::ChangeMusicStatus() {
    isMusicEnabled = !isMusicEnabled;
    // The flip comes first so that the event carries the new state, and because UnPause refuses to
    // resume while isMusicEnabled is false.
    EventManager::Send(Events::MusicStatusChangedEvent::Create(isMusicEnabled));
    if (isMusicEnabled) UnPause({}, MusicType::None);
    else Pause();
    return isMusicEnabled;
}

}  // namespace Pellora::Systems::AudioSystems::MusicSystem
