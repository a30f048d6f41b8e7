#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/routine/Routine.h"
#include "game/gameplay/GameSettings.h"
#include "game/gameplay/obstacles/GroundShaver.h"
#include "game/gameplay/obstacles/Razor.h"

namespace Pellora::GamePlay {
class PassedHorizontalObstacleEvent;
}
namespace Pellora::GamePlay::Events {
class HitVerticalObstacleEvent;
class HitHorizontalObstacleEvent;
class NoHairLeftEvent;
}  // namespace Pellora::GamePlay::Events

namespace Pellora::GamePlay {

// Turns obstacle reports into cuts and shaves. Razors touched in one frame are handled together at
// its end: one cut of the largest count, then a cool-down in which new razor hits and new shaver
// entries are ignored (a shaver already entered keeps shaving). Inside a shaver one piece goes
// each time more than 1 / rate seconds have passed; an emptied column stops shaving for good.
class ObstacleCollisionManager : public engine::Component {
    ENGINE_OBJECT(ObstacleCollisionManager, engine::Component, "Pellora.GamePlay.ObstacleCollisionManager")
public:
    ObstacleCollisionManager() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void HandleVerticalObstacleCollision();
    void HandleHorizontalCollision();

    bool CollisionDisabled() const { return collisionDisabled; }
    GroundShaver* HitHorizontalObject() const { return hitHorizontalObject.get(); }

    std::shared_ptr<GameSettings> gameSettings;
    /// Seconds after a cut during which obstacle hits are ignored.
    float collisionCooldown = 0;

private:
    void OnHitVerticalObstacle(const Events::HitVerticalObstacleEvent& e);
    void OnHitHorizontalObstacle(const Events::HitHorizontalObstacleEvent& e);
    void OnPassedHorizontalObstacle(const PassedHorizontalObstacleEvent& e);
    void OnNoHairLeft(const Events::NoHairLeftEvent& e);
    engine::Routine HandleCollisionsNextFrame();

    engine::Fresh<std::vector<engine::Ref<Razor>>> recentlyHitVerticalObjects;
    engine::Fresh<engine::Ref<GroundShaver>> hitHorizontalObject;
    engine::Fresh<float> disableCollisionTimer;
    engine::Fresh<float> horizontalObstacleTimer;
    engine::Fresh<bool> collisionDisabled;
    engine::Fresh<bool> isHandlingCollision;
    engine::Fresh<bool> noHairLeft;
};

}  // namespace Pellora::GamePlay
