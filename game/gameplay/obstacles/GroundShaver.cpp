#include "game/gameplay/obstacles/GroundShaver.h"

#include "engine/core/Time.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/PassedHorizontalObstacleEvent.h"

ENGINE_REGISTER(Pellora::GamePlay::GroundShaver)

namespace Pellora::GamePlay {

void GroundShaver::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("cylinder1", cylinder1);
    v("cylinder2", cylinder2);
    v("cylinderRotateSpeed", cylinderRotateSpeed);
}

void GroundShaver::Update() { RotateCylinders(); }

void GroundShaver::RotateCylinders() {
    float angle = cylinderRotateSpeed * engine::Time::deltaTime();
    if (cylinder1) cylinder1->Rotate({0, 0, -angle});
    if (cylinder2) cylinder2->Rotate({0, 0, angle});
}

void GroundShaver::OnPlayerEnter() {
    IsShaving = true;
    EventManager::Send(Events::HitHorizontalObstacleEvent::Create(this));
}

void GroundShaver::OnPlayerExit() {
    IsShaving = false;
    EventManager::Send(PassedHorizontalObstacleEvent::Create(this));
}

}  // namespace Pellora::GamePlay
