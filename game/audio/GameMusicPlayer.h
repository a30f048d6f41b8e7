#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"

namespace Pellora::Systems::GameStates::Events {
class GameInitialEvent;
class GameReadyEvent;
class GamePlayingEvent;
}  // namespace Pellora::Systems::GameStates::Events
namespace Pellora::Systems::AudioSystems::MusicSystem::Events {
class MusicStatusChangedEvent;
}

namespace Pellora::Systems::AudioSystems::MusicSystem {

// The one place that starts music: the menu piece while a level waits for its first touch (and in
// the initial state), the play piece from the first touch on, through the win or the fail, until
// the next level waits again. Switching music on starts or resumes the piece of the moment; the
// music service alone would resume only its first piece of type None. Lives with the audio
// services for the whole run.
class GameMusicPlayer : public engine::Component {
    ENGINE_OBJECT(GameMusicPlayer, engine::Component,
                  "Pellora.Systems.AudioSystems.MusicSystem.GameMusicPlayer")
public:
    GameMusicPlayer() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    /// The piece of the moment, by name in the music service's list.
    const std::string& Current() const { return current_; }

    std::string menuMusic = "MenuLoop";
    std::string playMusic = "MainLoop";

private:
    void OnGameInitial(const GameStates::Events::GameInitialEvent& e);
    void OnGameReady(const GameStates::Events::GameReadyEvent& e);
    void OnGamePlaying(const GameStates::Events::GamePlayingEvent& e);
    void OnMusicStatusChanged(const Events::MusicStatusChangedEvent& e);
    void Switch(const std::string& piece);

    engine::Fresh<std::string> current_;
};

}  // namespace Pellora::Systems::AudioSystems::MusicSystem
