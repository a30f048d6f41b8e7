/*
 * Reports the player's entry as a HitVerticalObstacleEvent that carries this razor, so that its
 * listener can read the stack count.
 */
#include "game/gameplay/obstacles/Razor.h"

#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"

ENGINE_REGISTER(Pellora::GamePlay::Razor)

namespace Pellora::GamePlay {

void Razor::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("stackCount", stackCount);
}

void Razor::OnPlayerEnter() {
    BaseObstacle::OnPlayerEnter();
    EventManager::Send(Events::HitVerticalObstacleEvent::Create(this));
}

}  // namespace Pellora::GamePlay
