/*
 * Keeps the name of the piece that the game state calls for and has the music service play it.
 * State events and Start both go through Switch, which stores the name; when music is switched on,
 * the stored name decides what to resume or start.
 */
#include "game/audio/GameMusicPlayer.h"

#include "game/audio/Music.h"
#include "game/audio/MusicSystem.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/MusicEvents.h"

ENGINE_REGISTER(Pellora::Systems::AudioSystems::MusicSystem::GameMusicPlayer)

namespace Pellora::Systems::AudioSystems::MusicSystem {

using namespace GameStates::Events;

void GameMusicPlayer::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("menuMusic", menuMusic);
    v("playMusic", playMusic);
}

void GameMusicPlayer::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&GameMusicPlayer::OnGameInitial>(this));
    EventManager::RegisterHandler(HandlerOf<&GameMusicPlayer::OnGameReady>(this));
    EventManager::RegisterHandler(HandlerOf<&GameMusicPlayer::OnGamePlaying>(this));
    EventManager::RegisterHandler(HandlerOf<&GameMusicPlayer::OnMusicStatusChanged>(this));
}

// Mirrors OnEnable: a handler added there needs its line here too, or it stays registered after
// the component is disabled.
void GameMusicPlayer::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&GameMusicPlayer::OnGameInitial>(this));
    EventManager::UnregisterHandler(HandlerOf<&GameMusicPlayer::OnGameReady>(this));
    EventManager::UnregisterHandler(HandlerOf<&GameMusicPlayer::OnGamePlaying>(this));
    EventManager::UnregisterHandler(HandlerOf<&GameMusicPlayer::OnMusicStatusChanged>(this));
}

// A name already stored means that a state event came first and made the choice.
void GameMusicPlayer::Start() {
    // The state machine may have started before this object: take up the state it is in.
    if (!current_.empty()) return;
    auto* states = Orvo::FindSystem<GameStates::GameStateSystem>();
    if (!states) return;
    // A won or failed game still counts as play, so it gets `playMusic`; every other state gets
    // `menuMusic`.
    if (states->IsGamePlaying() || states->IsGameWon() || states->IsGameFailed())
        Switch(playMusic);
    else
        Switch(menuMusic);
}

void GameMusicPlayer::OnGameInitial(const GameInitialEvent&) {
    Switch(menuMusic);
}
void GameMusicPlayer::OnGameReady(const GameReadyEvent&) {
    Switch(menuMusic);
}
void GameMusicPlayer::OnGamePlaying(const GamePlayingEvent&) {
    Switch(playMusic);
}

// The name is stored even when there is no music service, so a later status change can still pick
// it up.
void GameMusicPlayer::Switch(const std::string& piece) {
    current_ = piece;
    if (auto* music = Orvo::GetSystem<MusicSystem>()) music->Play(piece, MusicType::None);
}

void GameMusicPlayer::OnMusicStatusChanged(const Events::MusicStatusChangedEvent& e) {
    // Switching music off needs nothing here, and an empty name means no state has chosen a piece
    // yet.
    if (!e.MusicStatus() || current_.empty()) return;
    auto* music = Orvo::GetSystem<MusicSystem>();
    Music* piece = music ? music->GetMusicData(current_, MusicType::None) : nullptr;
    engine::AudioSource* source = music ? music->AudioSource() : nullptr;
    if (!piece || !source) return;
    // The piece that was paused carries on where it was; any other starts.
    if (source->clip == piece->clip)
        music->UnPause(current_, MusicType::None);
    else
        music->Play(current_, MusicType::None);
}

}  // namespace Pellora::Systems::AudioSystems::MusicSystem
