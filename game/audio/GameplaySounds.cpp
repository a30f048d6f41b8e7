#include "game/audio/GameplaySounds.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/audio/SoundSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/gameplay/TagManager.h"
#include "game/gameplay/levelend/LevelEndPlatformController.h"

ENGINE_REGISTER(Pellora::Systems::AudioSystems::SoundSystem::GameplaySounds)

namespace Pellora::Systems::AudioSystems::SoundSystem {

using namespace GamePlay::Events;
using GameStates::Events::GameFailedEvent;
using GameStates::Events::GameWonEvent;
using Levels::Events::LevelUnloadedEvent;

void GameplaySounds::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("collectSound", collectSound);
    v("panelSound", panelSound);
    v("winSound", winSound);
    v("failSound", failSound);
    v("pitchPerPiece", pitchPerPiece);
    v("pitchPerPanel", pitchPerPanel);
    v("maxPitch", maxPitch);
}

void GameplaySounds::Awake() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
    if (auto* soundSystem = Orvo::GetSystem<SoundSystem>())
        source->outputAudioMixerGroup = soundSystem->soundMixerGroup;
    source->playOnAwake = false;
    audioSource = source;
    sounds_.clear();
    for (const auto& s : {collectSound, panelSound, winSound, failSound})
        if (s) sounds_.push_back(s);
}

void GameplaySounds::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&GameplaySounds::OnCollectedHair>(this));
    EventManager::RegisterHandler(HandlerOf<&GameplaySounds::OnMovePlayerVertical>(this));
    EventManager::RegisterHandler(HandlerOf<&GameplaySounds::OnShaveHair>(this));
    EventManager::RegisterHandler(HandlerOf<&GameplaySounds::OnLevelEndCameraReady>(this));
    EventManager::RegisterHandler(HandlerOf<&GameplaySounds::OnGameWon>(this));
    EventManager::RegisterHandler(HandlerOf<&GameplaySounds::OnGameFailed>(this));
    EventManager::RegisterHandler(HandlerOf<&GameplaySounds::OnLevelUnloaded>(this));
}

void GameplaySounds::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&GameplaySounds::OnCollectedHair>(this));
    EventManager::UnregisterHandler(HandlerOf<&GameplaySounds::OnMovePlayerVertical>(this));
    EventManager::UnregisterHandler(HandlerOf<&GameplaySounds::OnShaveHair>(this));
    EventManager::UnregisterHandler(HandlerOf<&GameplaySounds::OnLevelEndCameraReady>(this));
    EventManager::UnregisterHandler(HandlerOf<&GameplaySounds::OnGameWon>(this));
    EventManager::UnregisterHandler(HandlerOf<&GameplaySounds::OnGameFailed>(this));
    EventManager::UnregisterHandler(HandlerOf<&GameplaySounds::OnLevelUnloaded>(this));
}

float GameplaySounds::PickupPitch(int columnSize) const {
    return std::clamp(1.0f + pitchPerPiece * static_cast<float>(std::max(0, columnSize - 1)), 0.1f,
                      std::max(1.0f, maxPitch));
}

void GameplaySounds::PlayOwn(const std::shared_ptr<Sound>& sound, float pitch) {
    engine::AudioSource* source = audioSource.get();
    if (!sound || !source) return;
    auto* soundSystem = Orvo::GetSystem<SoundSystem>();
    if (!soundSystem) return;
    // An idle source plays the clip as its own, at the pitch given; a sound still ringing is
    // joined by a one-shot, and both move to the new pitch.
    source->clip = sound->clip;
    source->volume = sound->volume;
    source->pitch = pitch;
    soundSystem->Play(this, sound.get());
}

void GameplaySounds::PlayInterface(const std::shared_ptr<Sound>& sound) {
    if (!sound) return;
    if (auto* soundSystem = Orvo::GetSystem<SoundSystem>())
        soundSystem->PlayUI(sound.get(), {}, SoundType::None);
}

void GameplaySounds::OnCollectedHair(const CollectedHairEvent&) {
    // The column has usually grown already (its handler registered after this one, so it runs
    // first); either way the pitch follows the column.
    PlayOwn(collectSound, PickupPitch(columnSize_));
}

void GameplaySounds::OnMovePlayerVertical(const MovePlayerVerticalEvent& e) {
    columnSize_ = e.TotalStackCount;
}

void GameplaySounds::OnShaveHair(const ShaveHairEvent&) {
    columnSize_ = std::max(0, columnSize_ - 1);
}

void GameplaySounds::OnLevelEndCameraReady(const LevelEndCameraReadyEvent&) {
    panelHeights_.clear();
    panelsPassed_ = 0;
    engine::World& world = engine::World::Current();
    engine::GameObject* braid = world.FindWithTag(GamePlay::TagManager::LevelEndBraidTag);
    engine::GameObject* platform = world.FindWithTag(GamePlay::TagManager::LevelEndPlatformTag);
    auto* panels = platform ? platform->GetComponent<GamePlay::LevelEndPlatformController>() : nullptr;
    braid_ = braid ? braid->transform() : nullptr;
    if (!braid_ || !panels) return;
    for (const auto& panel : panels->SpawnedObjects())
        if (panel) panelHeights_.push_back(panel->transform()->position().y);
    std::sort(panelHeights_.begin(), panelHeights_.end(), std::greater<>());
    StopAllRoutines();
    StartRoutine(WatchDescent());
}

// The braid is moved by its tween, after every component's update: the panels are looked at at
// the end of each frame, so that a tick starts in the frame in which the braid goes past.
engine::Routine GameplaySounds::WatchDescent() {
    while (braid_ && panelsPassed_ < static_cast<int>(panelHeights_.size())) {
        co_await engine::Wait::EndOfFrame();
        TickPanels();
    }
}

void GameplaySounds::TickPanels() {
    if (!braid_ || panelsPassed_ >= static_cast<int>(panelHeights_.size())) return;
    // The braid comes to rest on the scored panel's height; a hair's breadth counts as there.
    constexpr float kReach = 0.01f;
    float y = braid_->position().y;
    bool passed = false;
    while (panelsPassed_ < static_cast<int>(panelHeights_.size()) &&
           y <= panelHeights_[panelsPassed_] + kReach) {
        ++panelsPassed_;
        passed = true;
    }
    if (passed)
        PlayOwn(panelSound, std::min(std::max(1.0f, maxPitch), 1.0f + pitchPerPanel * (panelsPassed_ - 1)));
}

void GameplaySounds::OnGameWon(const GameWonEvent&) {
    // The descent ends in the frame that wins, after this frame's update: the last panel ticks now.
    TickPanels();
    braid_ = nullptr;
    PlayInterface(winSound);
}

void GameplaySounds::OnGameFailed(const GameFailedEvent&) {
    PlayInterface(failSound);
}

void GameplaySounds::OnLevelUnloaded(const LevelUnloadedEvent&) {
    braid_ = nullptr;
    panelHeights_.clear();
    panelsPassed_ = 0;
    columnSize_ = 1;
}

}  // namespace Pellora::Systems::AudioSystems::SoundSystem
