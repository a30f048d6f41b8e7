/*
 * Turns two game events into animator flags: reaching the level end sets the success parameter,
 * running out of hair sets the failure one. Both handlers go through Set and are registered only
 * between OnEnable and OnDisable, so an event raised while the component is disabled leaves no
 * flag.
 */
#include "game/gameplay/player/PlayerAnimationController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"

ENGINE_REGISTER(Pellora::GamePlay::PlayerAnimationController)

namespace Pellora::GamePlay {

void PlayerAnimationController::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("animator", animator);
}

void PlayerAnimationController::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&PlayerAnimationController::OnReachedLevelEnd>(this));
    EventManager::RegisterHandler(HandlerOf<&PlayerAnimationController::OnNoHairLeft>(this));
}

void PlayerAnimationController::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&PlayerAnimationController::OnReachedLevelEnd>(this));
    EventManager::UnregisterHandler(HandlerOf<&PlayerAnimationController::OnNoHairLeft>(this));
}

void PlayerAnimationController::OnReachedLevelEnd(const Events::ReachedLevelEndEvent&) { Set(LevelSuccessParameter); }
void PlayerAnimationController::OnNoHairLeft(const Events::NoHairLeftEvent&) { Set(LevelFailParameter); }

void PlayerAnimationController::Set(const char* parameter) {
    // Without an animator the flag is dropped with a warning. It is not kept, so an animator
    // assigned later does not catch up.
    if (!animator) {
        engine::Log::Warningf("PlayerAnimationController on '{}': no animator to set \"{}\" on", gameObject()->name(), parameter);
        return;
    }
    animator->SetBool(parameter, true);
}

}  // namespace Pellora::GamePlay
