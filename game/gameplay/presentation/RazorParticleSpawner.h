#pragma once
#include "game/gameplay/presentation/ParticleSpawner.h"

namespace Pellora::GamePlay::Events {
class CutHairEvent;
}

namespace Pellora::GamePlay {

/// A burst where a razor cut the column: at its lowest piece at the moment of the cut.
class RazorParticleSpawner : public ParticleSpawner<RazorParticleSpawner> {
    ENGINE_OBJECT(RazorParticleSpawner, ParticleSpawner<RazorParticleSpawner>, "Pellora.GamePlay.RazorParticleSpawner")
public:
    void Describe(engine::FieldVisitor& v) override;
    void RegisterHandlers(bool on);

    engine::Ref<engine::ParticleSystem> razorParticle;
    /// The hair column's object; its last child is the lowest piece.
    engine::Ref<engine::Transform> hairStackParent;

private:
    void OnCutHair(const Events::CutHairEvent& e);
};

}  // namespace Pellora::GamePlay
