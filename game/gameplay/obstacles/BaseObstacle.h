#pragma once
#include "engine/core/Component.h"
#include "game/gameplay/obstacles/ObstacleType.h"

namespace Pellora::GamePlay {

/// An obstacle on the track with a trigger collider: it reports the player's entry and exit.
class BaseObstacle : public engine::Component {
    ENGINE_OBJECT(BaseObstacle, engine::Component, "Pellora.GamePlay.BaseObstacle")
public:
    GamePlay::ObstacleType ObstacleType() const { return obstacleType(); }

    virtual void OnPlayerEnter() {}
    virtual void OnPlayerExit() {}
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

protected:
    virtual GamePlay::ObstacleType obstacleType() const { return storedType; }
    virtual void obstacleType(GamePlay::ObstacleType value) { storedType = value; }

private:
    GamePlay::ObstacleType storedType = GamePlay::ObstacleType::VERTICAL;
};

}  // namespace Pellora::GamePlay
