#pragma once
#include "game/gameplay/SharedMaterialColors.h"
#include "game/gameplay/presentation/ParticleSpawner.h"

namespace Pellora::GamePlay::Events {
class ShaveHairEvent;
class HairColorChangedEvent;
}  // namespace Pellora::GamePlay::Events

namespace Pellora::GamePlay {

// A burst at the lowest piece on every shave, in the hair's colour: a colour change tints the
// template's shared material, so every later shave shows it. The material's authored colours,
// taken when the spawner is enabled, are put back when it goes with its level.
class ShaveParticleSpawner : public ParticleSpawner<ShaveParticleSpawner> {
    ENGINE_OBJECT(ShaveParticleSpawner, ParticleSpawner<ShaveParticleSpawner>, "Pellora.GamePlay.ShaveParticleSpawner")
public:
    void Describe(engine::FieldVisitor& v) override;
    void RegisterHandlers(bool on);
    void OnDestroy() override;

    engine::Ref<engine::ParticleSystem> shaveParticle;
    /// The hair column's object; its last child is the lowest piece.
    engine::Ref<engine::Transform> hairStackParent;

private:
    void OnShaveHair(const Events::ShaveHairEvent& e);
    void OnHairColorChanged(const Events::HairColorChangedEvent& e);
    const std::shared_ptr<engine::Material>* ShaveMaterial();

    SharedMaterialColors authoredColors;
};

}  // namespace Pellora::GamePlay
