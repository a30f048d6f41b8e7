/*
 * Drives a running game world frame by frame and records what becomes of a level. Event handlers,
 * called while the world runs, change the counters and flags that the loops in WaitForStartUp and
 * Play poll. In play, each frame feeds input through Step and then ticks. `loads` grows over the
 * object's whole life, so Play compares it with an earlier value, while `current`, `won` and
 * `failed` start afresh with each level.
 */
#include "game/tools/LevelPlaythrough.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/gameplay/hair/HairManager.h"
#include "game/gameplay/levelend/LevelEndCollider.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/input/InputSystem.h"

namespace Pellora::Tools {

using namespace Pellora::GamePlay::Events;
using namespace Pellora::Systems::GameStates::Events;
using Pellora::Systems::Levels::LevelSystem;
using Pellora::Systems::Levels::Events::LevelLoadedEvent;

namespace {
// A touch that starts no run (the loading cover still fading takes touches) is tried again.
constexpr int kRetouchFrames = 20;
}  // namespace

// `bot` is given `pointer`, so `pointer` must stay declared before it. The handlers are bound to
// `this`: each one registered here needs its counterpart in the destructor, or events would reach
// a destroyed object.
LevelPlaythrough::LevelPlaythrough(engine::World& world, Runner runner)
    : world(world), runner(runner), pointer(world), bot(world, pointer) {
    EventManager::RegisterHandler(HandlerOf<&LevelPlaythrough::OnLevelLoaded>(this));
    EventManager::RegisterHandler(HandlerOf<&LevelPlaythrough::OnWon>(this));
    EventManager::RegisterHandler(HandlerOf<&LevelPlaythrough::OnFailed>(this));
    EventManager::RegisterHandler(HandlerOf<&LevelPlaythrough::OnCut>(this));
    EventManager::RegisterHandler(HandlerOf<&LevelPlaythrough::OnShave>(this));
    EventManager::RegisterHandler(HandlerOf<&LevelPlaythrough::OnReachedLevelEnd>(this));
}

LevelPlaythrough::~LevelPlaythrough() {
    EventManager::UnregisterHandler(HandlerOf<&LevelPlaythrough::OnLevelLoaded>(this));
    EventManager::UnregisterHandler(HandlerOf<&LevelPlaythrough::OnWon>(this));
    EventManager::UnregisterHandler(HandlerOf<&LevelPlaythrough::OnFailed>(this));
    EventManager::UnregisterHandler(HandlerOf<&LevelPlaythrough::OnCut>(this));
    EventManager::UnregisterHandler(HandlerOf<&LevelPlaythrough::OnShave>(this));
    EventManager::UnregisterHandler(HandlerOf<&LevelPlaythrough::OnReachedLevelEnd>(this));
}

void LevelPlaythrough::OnLevelLoaded(const LevelLoadedEvent&) {
    ++loads;
}
void LevelPlaythrough::OnWon(const GameWonEvent&) {
    won = true;
}
void LevelPlaythrough::OnFailed(const GameFailedEvent&) {
    failed = true;
}
void LevelPlaythrough::OnCut(const CutHairEvent&) {
    ++current.cuts;
}
void LevelPlaythrough::OnShave(const ShaveHairEvent&) {
    ++current.shaves;
}
void LevelPlaythrough::OnReachedLevelEnd(const ReachedLevelEndEvent& e) {
    current.piecesAtEnd = e.HairStackCount;
}

void LevelPlaythrough::Tick() {
    world.Tick(1.0f / 60);
}

bool LevelPlaythrough::WaitForStartUp() {
    // Returns true without ticking when a load was already counted.
    for (int i = 0; i < kLoadFrames && loads == 0; ++i) Tick();
    return loads > 0;
}

int LevelPlaythrough::Pieces() const {
    if (!hair) return 0;
    int n = 0;
    // Empty slots in the stack are not counted.
    for (const auto& piece : hair->HairStack()) n += piece ? 1 : 0;
    return n;
}

// Holds one finger at the screen centre. With no player held, it lifts a finger left from before,
// looks for the player once input is enabled, and presses on a later step at the earliest.
void LevelPlaythrough::StepStraight() {
    auto* input = Orvo::FindSystem<Systems::Input::InputSystem>();
    engine::Vector2 centre{engine::Screen::Of(world).width() * 0.5f,
                           engine::Screen::Of(world).height() * 0.5f};
    if (!straightPlayer) {
        if (straightDown) pointer.Up(0, centre);
        straightDown = false;
        if (!input || !input->IsEnabled()) return;
        straightPlayer = world.FindObjectOfType<GamePlay::PlayerController>();
        return;
    }
    if (!input || !input->IsEnabled()) return;
    // The wait counts only frames with the finger down, inputs allowed and no run. A press sets it
    // to 0, so the 21st such frame lifts the finger and a later step presses again.
    if (straightDown && !straightPlayer->IsRunning() && straightPlayer->HasInputs() &&
        ++straightWait > kRetouchFrames) {
        pointer.Up(0, centre);
        straightDown = false;
        return;
    }
    if (!straightDown && straightPlayer->HasInputs()) {
        pointer.Down(0, centre);
        straightDown = true;
        straightWait = 0;
    }
}

void LevelPlaythrough::Step() {
    if (runner == Runner::SteeringBot)
        bot.Step();
    else
        StepStraight();
}

PlayOutcome LevelPlaythrough::Play(int index) {
    current = PlayOutcome();
    won = failed = false;
    auto* levels = Orvo::FindSystem<LevelSystem>();
    if (!levels) return current;
    // Taken before the load is requested, so a load event raised during the call itself still
    // counts.
    int loadsBefore = loads;
    levels->SetLevelIndex(index);
    engine::World::Guard([&] { levels->ConfigureAndLoadLevel(); });
    for (int i = 0; i < kLoadFrames && loads == loadsBefore; ++i, ++current.frames) Tick();
    if (loads == loadsBefore) return current;

    // Looked up after the load, so that the objects found belong to the level now in the world.
    hair = world.FindObjectOfType<GamePlay::HairManager>();
    engine::Ref<GamePlay::PlayerController> player(world.FindObjectOfType<GamePlay::PlayerController>());
    if (auto* end = world.FindObjectOfType<GamePlay::LevelEndCollider>())
        current.levelEndZ = end->transform()->position().z;
    // Stands unless a flag ends the loop: 10800 frames, or 180 s of play.
    current.result = PlayOutcome::Result::TimedOut;
    for (int i = 0; i < kPlayFrames && !won && !failed; ++i, ++current.frames) {
        Step();
        Tick();
        current.mostPieces = std::max(current.mostPieces, Pieces());
        // Keeps the last known position if the player object goes away.
        if (player) current.playerZ = player->transform()->position().z;
    }
    if (won) current.result = PlayOutcome::Result::Won;
    // Tested last, so a level that raises both events in one tick counts as failed.
    if (failed) current.result = PlayOutcome::Result::Failed;
    // Input goes on for 60 more frames. The handlers can still change cuts, shaves and piecesAtEnd
    // here, but the result, frame count and positions are settled.
    for (int i = 0; i < kAfterEndFrames; ++i) {
        Step();
        Tick();
    }
    return current;
}

}  // namespace Pellora::Tools
