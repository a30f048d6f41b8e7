#pragma once
#include "engine/core/Transform.h"
#include "game/gameplay/obstacles/BaseObstacle.h"

namespace Pellora::GamePlay {

/// A pair of rollers in the ground that shave the column while the player is inside; the rollers
/// turn against each other all the time.
class GroundShaver : public BaseObstacle {
    ENGINE_OBJECT(GroundShaver, BaseObstacle, "Pellora.GamePlay.GroundShaver")
public:
    void Describe(engine::FieldVisitor& v) override;
    void Update() override;
    void OnPlayerEnter() override;
    void OnPlayerExit() override;
    void RotateCylinders();

    engine::Ref<engine::Transform> cylinder1;
    engine::Ref<engine::Transform> cylinder2;
    /// Degrees per second about each roller's own forward axis.
    float cylinderRotateSpeed = 0;
    bool IsShaving = false;

protected:
    using BaseObstacle::obstacleType;
    GamePlay::ObstacleType obstacleType() const override { return GamePlay::ObstacleType::HORIZONTAL; }

private:
    // The rollers' turns for the last frame's angle.
    engine::Quaternion turnBack{1, 0, 0, 0}, turnOn{1, 0, 0, 0};
    float turnsAngle = 0;
    bool turnsTaken = false;
};

}  // namespace Pellora::GamePlay
