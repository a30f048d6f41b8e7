#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/routine/Routine.h"
#include "game/audio/AudioInterfaces.h"
#include "game/audio/Sound.h"

namespace Pellora::GamePlay::Events {
class CollectedHairEvent;
class MovePlayerVerticalEvent;
class ShaveHairEvent;
class LevelEndCameraReadyEvent;
}  // namespace Pellora::GamePlay::Events
namespace Pellora::Systems::GameStates::Events {
class GameWonEvent;
class GameFailedEvent;
}  // namespace Pellora::Systems::GameStates::Events
namespace Pellora::Systems::Levels::Events {
class LevelUnloadedEvent;
}

namespace Pellora::Systems::AudioSystems::SoundSystem {

// The run's answers that the cut and shave sounds leave out: a pickup (higher as the column
// grows), a tick for each score panel the braid passes, the win and the fail. Pickups and ticks
// play on this object's own source, so they never hold back the shave sound, which waits for the
// interface source to be quiet; the win and the fail play there, as interface sounds.
class GameplaySounds : public engine::Component, public ISoundable {
    ENGINE_OBJECT(GameplaySounds, engine::Component,
                  "Pellora.Systems.AudioSystems.SoundSystem.GameplaySounds")
public:
    GameplaySounds() = default;
    void Describe(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::AudioSource* AudioSource() override { return audioSource.get(); }
    const std::vector<std::shared_ptr<Sound>>& Sounds() const override { return sounds_; }

    /// The pitch a pickup plays at with `columnSize` pieces.
    float PickupPitch(int columnSize) const;
    /// Panels the braid has passed in this level end.
    int PanelsPassed() const { return panelsPassed_; }

    std::shared_ptr<Sound> collectSound;
    std::shared_ptr<Sound> panelSound;
    std::shared_ptr<Sound> winSound;
    std::shared_ptr<Sound> failSound;
    /// Pitch added for each piece of the column, and for each panel passed.
    float pitchPerPiece = 0.04f;
    float pitchPerPanel = 0.05f;
    float maxPitch = 2;

private:
    static constexpr size_t kReservedPanels = 64;

    void OnCollectedHair(const GamePlay::Events::CollectedHairEvent& e);
    void OnMovePlayerVertical(const GamePlay::Events::MovePlayerVerticalEvent& e);
    void OnShaveHair(const GamePlay::Events::ShaveHairEvent& e);
    void OnLevelEndCameraReady(const GamePlay::Events::LevelEndCameraReadyEvent& e);
    void OnGameWon(const GameStates::Events::GameWonEvent& e);
    void OnGameFailed(const GameStates::Events::GameFailedEvent& e);
    void OnLevelUnloaded(const Levels::Events::LevelUnloadedEvent& e);
    /// On the own source, at `pitch`.
    void PlayOwn(const std::shared_ptr<Sound>& sound, float pitch);
    void PlayInterface(const std::shared_ptr<Sound>& sound);
    /// One tick for the panels the braid went past since the last look.
    void TickPanels();
    engine::Routine WatchDescent();

    engine::Fresh<engine::Ref<engine::AudioSource>> audioSource;
    engine::Fresh<std::vector<std::shared_ptr<Sound>>> sounds_;
    engine::Fresh<int, 1> columnSize_;
    // The braid's descent: the world heights of the panels from the top down, and how many of
    // them the braid has gone past.
    engine::Fresh<engine::Ref<engine::Transform>> braid_;
    engine::Fresh<std::vector<float>, &engine::WithCapacity<std::vector<float>, kReservedPanels>>
        panelHeights_;
    engine::Fresh<int> panelsPassed_;
};

}  // namespace Pellora::Systems::AudioSystems::SoundSystem
