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
    /// A level with this many pickups was loaded: a burst for each is made ahead.
    void ReserveForLevel(size_t pickups) { Reserve(collectHairParticle.get(), pickups); }

    engine::Ref<engine::ParticleSystem> collectHairParticle;

private:
    void OnCollectedHair(const Events::CollectedHairEvent& e);
};

}  // namespace Pellora::GamePlay
