#include "game/gameplay/obstacles/GroundShaver.h"

#include <cstring>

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
    // Transform::Rotate written out, with the two turns kept while the frame's angle stands (a
    // steady frame rate): the same rotation to the bit, without its sines and cosines each frame.
    if (!turnsTaken || std::memcmp(&angle, &turnsAngle, sizeof angle) != 0) {
        turnBack = engine::math::Euler({0, 0, -angle});
        turnOn = engine::math::Euler({0, 0, angle});
        turnsAngle = angle;
        turnsTaken = true;
    }
    if (cylinder1) cylinder1->SetLocalRotation(cylinder1->localRotation() * turnBack);
    if (cylinder2) cylinder2->SetLocalRotation(cylinder2->localRotation() * turnOn);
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
