#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "game/gameplay/GameSettings.h"

namespace Pellora::GamePlay {

// The finish trigger: the player's collider entering it sends ReachedLevelEndEvent with the
// column's size and its score. It has no memory: every entry sends.
class LevelEndCollider : public engine::Component {
    ENGINE_OBJECT(LevelEndCollider, engine::Component, "Pellora.GamePlay.LevelEndCollider")
public:
    void Describe(engine::FieldVisitor& v) override;
    void OnTriggerEnter(engine::Collider* other) override;

    std::shared_ptr<GameSettings> gameSettings;
};

}  // namespace Pellora::GamePlay
