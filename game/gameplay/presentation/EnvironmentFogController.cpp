/*
 * Waits for the event that says the level-end camera has settled, then deactivates the object that
 * holds the fog transform. It listens only while enabled.
 */
#include "game/gameplay/presentation/EnvironmentFogController.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"

ENGINE_REGISTER(Pellora::GamePlay::EnvironmentFogController)

namespace Pellora::GamePlay {

void EnvironmentFogController::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("fogTransform", fogTransform);
}

void EnvironmentFogController::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&EnvironmentFogController::OnLevelEndCameraReady>(this));
}

void EnvironmentFogController::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&EnvironmentFogController::OnLevelEndCameraReady>(this));
}

void EnvironmentFogController::OnLevelEndCameraReady(const Events::LevelEndCameraReadyEvent&) {
    // An unassigned fog reference costs a warning and nothing else; the event is otherwise
    // ignored.
    if (!fogTransform) {
        engine::Log::Warningf("EnvironmentFogController on '{}' has no fogTransform", gameObject()->name());
        return;
    }
    // Nothing in this class switches the fog object on again.
    fogTransform->gameObject()->SetActive(false);
}

}  // namespace Pellora::GamePlay
