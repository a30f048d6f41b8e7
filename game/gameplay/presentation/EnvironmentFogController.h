#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Pellora::GamePlay::Events {
class LevelEndCameraReadyEvent;
}

namespace Pellora::GamePlay {

/// Switches the fog object off once the level-end camera has settled, so the finish reads clear.
class EnvironmentFogController : public engine::Component {
    ENGINE_OBJECT(EnvironmentFogController, engine::Component, "Pellora.GamePlay.EnvironmentFogController")
public:
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::Transform> fogTransform;

private:
    void OnLevelEndCameraReady(const Events::LevelEndCameraReadyEvent& e);
};

}  // namespace Pellora::GamePlay
