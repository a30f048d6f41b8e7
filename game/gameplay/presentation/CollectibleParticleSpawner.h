#pragma once
#include "game/gameplay/presentation/ParticleSpawner.h"

namespace Pellora::GamePlay::Events {
class CollectedHairEvent;
}

namespace Pellora::GamePlay {

/// A burst at the player for every collected hair.
class CollectibleParticleSpawner : public ParticleSpawner<CollectibleParticleSpawner> {
    ENGINE_OBJECT(CollectibleParticleSpawner, ParticleSpawner<CollectibleParticleSpawner>,
                  "Pellora.GamePlay.CollectibleParticleSpawner")
public:
    void Describe(engine::FieldVisitor& v) override;
    void RegisterHandlers(bool on);

    engine::Ref<engine::ParticleSystem> collectHairParticle;

private:
    void OnCollectedHair(const Events::CollectedHairEvent& e);
};

}  // namespace Pellora::GamePlay
