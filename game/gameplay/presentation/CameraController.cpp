/*
 * Switches and tunes the gameplay cameras in answer to events. A level load finds the cameras by
 * tag and fills the references the other handlers use; column events then reset the player
 * camera's damping. Reaching the level end raises the dolly camera and starts a routine that
 * sweeps it along its path. The routine then lowers that camera and sets levelEndStarted, and
 * Update polls until the blend is over before it sends LevelEndCameraReadyEvent.
 */
#include "game/gameplay/presentation/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/rig/DollyPath.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/gameplay/TagManager.h"

ENGINE_REGISTER(Pellora::GamePlay::CameraController)

namespace Pellora::GamePlay {

using namespace Events;
using Systems::Levels::Events::LevelLoadedEvent;

namespace {
// Gives null and logs one error whether the tagged object or its component is missing, so callers
// only need a null check.
template <class T>
T* FindTagged(const engine::World& world, const char* tag) {
    engine::GameObject* go = world.FindWithTag(tag);
    T* found = go ? go->GetComponent<T>() : nullptr;
    if (!found)
        engine::Log::Errorf("CameraController: no loaded object tagged '{}' has a {}", tag, T::StaticType().shortName);
    return found;
}
}  // namespace

void CameraController::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("gameSettings", gameSettings);
    v("ZDampingCurve", ZDampingCurve);
}

void CameraController::OnEnable() {
    // OnDisable rebuilds the same handlers from method and object to remove them, so the two lists
    // must stay in step.
    EventManager::RegisterHandler(HandlerOf<&CameraController::OnLevelLoaded>(this));
    EventManager::RegisterHandler(HandlerOf<&CameraController::OnReahedLevelEnd>(this));
    EventManager::RegisterHandler(HandlerOf<&CameraController::OnMovePlayerVertical>(this));
    EventManager::RegisterHandler(HandlerOf<&CameraController::OnShaveHair>(this));
}

void CameraController::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&CameraController::OnLevelLoaded>(this));
    EventManager::UnregisterHandler(HandlerOf<&CameraController::OnReahedLevelEnd>(this));
    EventManager::UnregisterHandler(HandlerOf<&CameraController::OnMovePlayerVertical>(this));
    EventManager::UnregisterHandler(HandlerOf<&CameraController::OnShaveHair>(this));
}

void CameraController::Update() {
    // isUsingDolly holds the event back when the level end is entered again during the blend: the
    // flag from the first sweep may still be set while the second one runs.
    if (levelEndStarted && !isUsingDolly && IsLevelEndBlendingDone()) {
        // Cleared before the send, so one finished sweep gives one event.
        levelEndStarted = false;
        EventManager::Send(LevelEndCameraReadyEvent::Create());
    }
}

void CameraController::OnLevelLoaded(const LevelLoadedEvent&) {
    const engine::World& w = world();
    engine::GameObject* mainCamera = w.FindWithTag(TagManager::MainCameraTag);
    cameraBrain = mainCamera ? mainCamera->GetComponent<engine::CameraBrain>() : nullptr;
    if (!cameraBrain)
        engine::Log::Errorf("CameraController: no loaded object tagged '{}' has a CameraBrain", TagManager::MainCameraTag);
    playerVirtualCamera = FindTagged<engine::VirtualCamera>(w, TagManager::PlayerCameraTag);
    levelEndVirtualCamera = FindTagged<engine::VirtualCamera>(w, TagManager::LevelEndCameraTag);
    levelEndDollyCamera = FindTagged<engine::VirtualCamera>(w, TagManager::LevelEndDollyCameraTag);
    levelEndDolly = levelEndDollyCamera ? levelEndDollyCamera->Body<engine::TrackedDollyBody>() : nullptr;
    if (levelEndDollyCamera && !levelEndDolly)
        engine::Log::Errorf("CameraController: the camera tagged '{}' has no TrackedDollyBody",
                            TagManager::LevelEndDollyCameraTag);
    engine::GameObject* braid = w.FindWithTag(TagManager::LevelEndBraidTag);
    levelEndBraid = braid ? braid->transform() : nullptr;
    if (!braid) engine::Log::Errorf("CameraController: no loaded object is tagged '{}'", TagManager::LevelEndBraidTag);

    // The level-end camera moves with the braid, while the dolly camera only turns towards it, its
    // place being set by the path. With no braid both are given null.
    if (levelEndVirtualCamera) levelEndVirtualCamera->SetFollow(levelEndBraid.get());
    if (levelEndDollyCamera) levelEndDollyCamera->SetLookAt(levelEndBraid.get());
    playerCameraTransposer = playerVirtualCamera ? playerVirtualCamera->Body<engine::FollowBody>() : nullptr;
    if (playerVirtualCamera && !playerCameraTransposer)
        engine::Log::Errorf("CameraController: the camera tagged '{}' has no FollowBody", TagManager::PlayerCameraTag);
}

void CameraController::OnReahedLevelEnd(const ReachedLevelEndEvent&) {
    // The order of the three numbers matters: 11 puts the dolly camera first, and 10 makes the
    // level-end camera next in line once the routine drops the dolly camera to 1.
    if (playerVirtualCamera) playerVirtualCamera->SetPriority(1);
    if (levelEndDollyCamera) levelEndDollyCamera->SetPriority(11);
    if (levelEndVirtualCamera) levelEndVirtualCamera->SetPriority(10);
    isUsingDolly = true;
    // The trigger sends on every entry: a second one restarts the sweep instead of running two.
    StopRoutine(levelEndTransition_);
    levelEndTransition_ = StartRoutine(LevelEndTransition());
}

void CameraController::OnMovePlayerVertical(const MovePlayerVerticalEvent& e) {
    // The reported total replaces the running count, so whatever OnShaveHair has subtracted since
    // the last report is overwritten here.
    hairStackCount = e.TotalStackCount;
    LerpCameraOnStack(false);
}

void CameraController::OnShaveHair(const ShaveHairEvent&) {
    --hairStackCount;
    LerpCameraOnStack(false);
}

void CameraController::LerpCameraOnStack(bool /*moveDown*/) {
    // Before a level has loaded there is no transposer; the handlers have still stored the count,
    // so the next column event after the load uses it.
    if (!playerCameraTransposer || !gameSettings) return;
    // The clamp is on the curve's result, so an overshooting curve can't push the damping outside
    // its range. With 25 pieces the curve is read at 0.5; if it gives 0.4 and the range is 1 to 3,
    // the damping is 1 + 2 * 0.4 = 1.8.
    float t = std::clamp(ZDampingCurve.Evaluate(static_cast<float>(hairStackCount) / kFullColumn), 0.0f, 1.0f);
    float zMin = gameSettings->PlayerCameraFollowZMin();
    float zMax = gameSettings->PlayerCameraFollowZMax();
    playerCameraTransposer->SetZDamping(zMin + (zMax - zMin) * t);
}

bool CameraController::IsLevelEndBlendingDone() const {
    // The priority test tells the level end from normal play, when the brain is not blending
    // either. Without a brain or a level-end camera this stays false and Update sends nothing.
    return cameraBrain && !cameraBrain->IsBlending() && levelEndVirtualCamera && levelEndVirtualCamera->priority() > 1;
}

engine::Routine CameraController::LevelEndTransition() {
    engine::TrackedDollyBody* dolly = levelEndDolly.get();
    engine::DollyPath* path = dolly ? dolly->path() : nullptr;
    if (path && gameSettings) {
        // Path units per frame, fixed for the whole sweep: a path of 30 units, a first frame of
        // 1/60 s and a duration of 2 s give steps of 0.25.
        float step = path->PathLength() * world().time().deltaTime / gameSettings->LevelEndDollyDuration();
        if (!(step > 0) || std::isnan(step)) {
            // A still first frame (paused time) would never move the dolly: show its end instead.
            engine::Log::Warningf("CameraController: the dolly sweep got a step of {}; it jumps to the path's end", step);
            step = path->PathLength() + 1;
        }
        // The reference and its path are read again on each pass because the wait lets frames go
        // by in which either may vanish; the raw pointers taken above are not used after the first
        // wait.
        for (float position = 0; levelEndDolly && levelEndDolly->path() && position <= levelEndDolly->path()->PathLength();
             position += step) {
            levelEndDolly->SetPathPosition(position);
            co_await engine::Wait::EndOfFrame();
        }
    } else {
        engine::Log::Error("CameraController: no dolly path to sweep at the level end; the level-end camera takes over at once");
    }
    // Reached with or without a sweep, so a missing path still leads to the hand-over. Both flags
    // change together with no wait between them, and the lowered priority leaves the level-end
    // camera's 10 above the other two.
    levelEndStarted = true;
    isUsingDolly = false;
    if (levelEndDollyCamera) levelEndDollyCamera->SetPriority(1);
}

}  // namespace Pellora::GamePlay
