/*
 * Narrows trigger contacts to colliders tagged as the player and hands them to OnPlayerEnter and
 * OnPlayerExit, which subclasses override to react.
 */
#include "game/gameplay/obstacles/BaseObstacle.h"

#include "engine/physics/Collider.h"
#include "game/gameplay/TagManager.h"

ENGINE_REGISTER(Pellora::GamePlay::BaseObstacle)

namespace Pellora::GamePlay {

void BaseObstacle::OnTriggerEnter(engine::Collider* other) {
    if (other && other->CompareTag(TagManager::PlayerTag)) OnPlayerEnter();
}

void BaseObstacle::OnTriggerExit(engine::Collider* other) {
    if (other && other->CompareTag(TagManager::PlayerTag)) OnPlayerExit();
}

}  // namespace Pellora::GamePlay
