/*
 * Collects obstacle events and turns them into CutHairEvent and ShaveHairEvent. Razor hits gather
 * in a list that a routine, started by Update, settles at the end of the frame. A shaver is held
 * from its entry event to its matching exit event, and Update adds up the time in between. A cut
 * sets collisionDisabled, which Update clears once the cool-down has run.
 */
#include "game/gameplay/obstacles/ObstacleCollisionManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/PassedHorizontalObstacleEvent.h"

ENGINE_REGISTER(Pellora::GamePlay::ObstacleCollisionManager)

namespace Pellora::GamePlay {

using Events::CutHairEvent;
using Events::HitHorizontalObstacleEvent;
using Events::HitVerticalObstacleEvent;
using Events::NoHairLeftEvent;
using Events::ShaveHairEvent;

void ObstacleCollisionManager::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("gameSettings", gameSettings);
    v("collisionCooldown", collisionCooldown);
}

void ObstacleCollisionManager::OnEnable() {
    // Room for the usual few hits; the list still grows beyond 8.
    recentlyHitVerticalObjects.reserve(8);
    EventManager::RegisterHandler(HandlerOf<&ObstacleCollisionManager::OnHitVerticalObstacle>(this));
    EventManager::RegisterHandler(HandlerOf<&ObstacleCollisionManager::OnHitHorizontalObstacle>(this));
    EventManager::RegisterHandler(HandlerOf<&ObstacleCollisionManager::OnPassedHorizontalObstacle>(this));
    EventManager::RegisterHandler(HandlerOf<&ObstacleCollisionManager::OnNoHairLeft>(this));
}

void ObstacleCollisionManager::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&ObstacleCollisionManager::OnHitVerticalObstacle>(this));
    EventManager::UnregisterHandler(HandlerOf<&ObstacleCollisionManager::OnHitHorizontalObstacle>(this));
    EventManager::UnregisterHandler(HandlerOf<&ObstacleCollisionManager::OnPassedHorizontalObstacle>(this));
    EventManager::UnregisterHandler(HandlerOf<&ObstacleCollisionManager::OnNoHairLeft>(this));
}

// A hit during the cool-down is not remembered for later.
void ObstacleCollisionManager::OnHitVerticalObstacle(const HitVerticalObstacleEvent& e) {
    if (collisionDisabled) return;
    auto* razor = dynamic_cast<Razor*>(e.Obstacle);
    if (!razor) {
        engine::Log::Error("Couldn't cast base obstacle to Razor");
        return;
    }
    // The same razor may be listed twice without harm, since only the largest count is used.
    recentlyHitVerticalObjects.emplace_back(razor);
}

void ObstacleCollisionManager::OnHitHorizontalObstacle(const HitHorizontalObstacleEvent& e) {
    if (collisionDisabled) return;
    // An obstacle that is not a GroundShaver gives null here, which also ends the shaving by an
    // earlier one.
    hitHorizontalObject = dynamic_cast<GroundShaver*>(e.Obstacle);
}

void ObstacleCollisionManager::OnPassedHorizontalObstacle(const PassedHorizontalObstacleEvent& e) {
    // Leaving a shaver other than the held one changes nothing, so moving from one into the next
    // does not stop the newer one.
    if (!hitHorizontalObject || e.Obstacle != hitHorizontalObject.get()) return;
    hitHorizontalObject = nullptr;
    horizontalObstacleTimer = 0;
}

void ObstacleCollisionManager::OnNoHairLeft(const NoHairLeftEvent&) { noHairLeft = true; }

void ObstacleCollisionManager::Update() {
    float dt = engine::Time::deltaTime();
    // The flag keeps a second routine from starting while one still waits for the end of its
    // frame.
    if (!recentlyHitVerticalObjects.empty() && !isHandlingCollision) StartRoutine(HandleCollisionsNextFrame());
    if (hitHorizontalObject && !noHairLeft) {
        horizontalObstacleTimer += dt;
        HandleHorizontalCollision();
    }
    // The cut comes at the end of a frame, so the cool-down first counts the next frame's time. A
    // cool-down of 0 ends in that next Update.
    if (collisionDisabled) {
        disableCollisionTimer += dt;
        if (disableCollisionTimer >= collisionCooldown) {
            collisionDisabled = false;
            disableCollisionTimer = 0;
        }
    }
}

// Every razor reported during this frame, by any physics step, is handled together.
engine::Routine ObstacleCollisionManager::HandleCollisionsNextFrame() {
    isHandlingCollision = true;
    co_await engine::Wait::EndOfFrame();
    HandleVerticalObstacleCollision();
    isHandlingCollision = false;
}

void ObstacleCollisionManager::HandleVerticalObstacleCollision() {
    int stacksCut = 0;
    // Counts of 2, 5 and 3 give one cut of 5, not of 10. References to razors that are gone are
    // skipped.
    for (const auto& razor : recentlyHitVerticalObjects)
        if (razor) stacksCut = std::max(stacksCut, razor->StackCount());
    if (stacksCut < 1) {
        // Kept for the next frame; razors destroyed meanwhile can never count.
        std::erase_if(recentlyHitVerticalObjects, [](const engine::Ref<Razor>& r) { return !r; });
        return;
    }
    engine::Log::Info("Handled collision");
    recentlyHitVerticalObjects.clear();
    EventManager::Send(CutHairEvent::Create(stacksCut));
    collisionDisabled = true;
}

void ObstacleCollisionManager::HandleHorizontalCollision() {
    if (!gameSettings) return;
    // At a rate of 4 the interval is 0.25 seconds: frames of 0.1 seconds send on the third, at
    // 0.3, and the timer restarts from 0. One call sends at most one event, however long the frame
    // was.
    float rate = gameSettings->HorizontalObstacleShaveRate();
    // The excess over one interval is dropped.
    if (horizontalObstacleTimer > 1.0f / rate) {
        EventManager::Send(ShaveHairEvent::Create(rate));
        horizontalObstacleTimer = 0;
    }
}

}  // namespace Pellora::GamePlay
