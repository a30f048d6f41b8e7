#pragma once
#include "game/gameplay/presentation/ParticleSpawner.h"

namespace Pellora::GamePlay::Events {
class ShaveHairEvent;
class HairColorChangedEvent;
}  // namespace Pellora::GamePlay::Events

namespace Pellora::GamePlay {

// A burst at the lowest piece on every shave, in the hair's colour: a colour change tints the
// template's shared material, so every later shave shows it.
class ShaveParticleSpawner : public ParticleSpawner<ShaveParticleSpawner> {
    ENGINE_OBJECT(ShaveParticleSpawner, ParticleSpawner<ShaveParticleSpawner>, "Pellora.GamePlay.ShaveParticleSpawner")
public:
    void Describe(engine::FieldVisitor& v) override;
    void RegisterHandlers(bool on);

    engine::Ref<engine::ParticleSystem> shaveParticle;
    /// The hair column's object; its last child is the lowest piece.
    engine::Ref<engine::Transform> hairStackParent;

private:
    void OnShaveHair(const Events::ShaveHairEvent& e);
    void OnHairColorChanged(const Events::HairColorChangedEvent& e);
};

}  // namespace Pellora::GamePlay
