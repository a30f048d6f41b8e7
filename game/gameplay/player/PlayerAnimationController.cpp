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
    EventManager::RegisterHandler(Handler(this, &PlayerAnimationController::OnReachedLevelEnd));
    EventManager::RegisterHandler(Handler(this, &PlayerAnimationController::OnNoHairLeft));
}

void PlayerAnimationController::OnDisable() {
    EventManager::UnregisterHandler(Handler(this, &PlayerAnimationController::OnReachedLevelEnd));
    EventManager::UnregisterHandler(Handler(this, &PlayerAnimationController::OnNoHairLeft));
}

void PlayerAnimationController::OnReachedLevelEnd(const Events::ReachedLevelEndEvent&) { Set(LevelSuccessParameter); }
void PlayerAnimationController::OnNoHairLeft(const Events::NoHairLeftEvent&) { Set(LevelFailParameter); }

void PlayerAnimationController::Set(const char* parameter) {
    if (!animator) {
        engine::Log::Warningf("PlayerAnimationController on '{}': no animator to set \"{}\" on", gameObject()->name(), parameter);
        return;
    }
    animator->SetBool(parameter, true);
}

}  // namespace Pellora::GamePlay
