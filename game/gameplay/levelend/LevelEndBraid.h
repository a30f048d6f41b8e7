#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/AnimationCurve.h"
#include "game/gameplay/GameSettings.h"

namespace Pellora::GamePlay::Events {
class ReachedLevelEndEvent;
class HairColorChangedEvent;
class LevelEndCameraReadyEvent;
}  // namespace Pellora::GamePlay::Events

namespace Pellora::GamePlay {

// The braid that declares the win: hidden until its descent starts, in the hair's colour, it
// spins down along the panels to the one that matches the column's size, and its arrival wins
// the level.
class LevelEndBraid : public engine::Component {
    ENGINE_OBJECT(LevelEndBraid, engine::Component, "Pellora.GamePlay.LevelEndBraid")
public:
    LevelEndBraid() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    /// Descends to the absolute world height -endHeight and spins, both after levelEndDelay;
    /// the completed descent calls WinGame.
    void GoDown(float endHeight, float duration);
    void EnableBraidModel(bool enable);

    engine::AnimationCurve goDownCurve;
    engine::Ref<engine::Transform> braidModel;
    engine::Ref<engine::Transform> ribbonModel;
    std::shared_ptr<GameSettings> gameSettings;
    engine::Fresh<int> levelEndHairStack;
    engine::Fresh<engine::Ref<engine::MeshRenderer>> braidMeshRenderer;

private:
    void OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e);
    void OnHairColorChanged(const Events::HairColorChangedEvent& e);
    void OnLevelEndCameraReady(const Events::LevelEndCameraReadyEvent& e);
    void Win();
};

}  // namespace Pellora::GamePlay
