/*
 * Answers each collected-hair event with a pickup effect spawned under this object; the base class
 * calls RegisterHandlers on enable and disable to add or remove the handler.
 */
#include "game/gameplay/presentation/CollectibleParticleSpawner.h"

#include "game/framework/events/GamePlayEvents.h"

ENGINE_REGISTER(Pellora::GamePlay::CollectibleParticleSpawner)

namespace Pellora::GamePlay {

void CollectibleParticleSpawner::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("collectHairParticle", collectHairParticle);
}

void CollectibleParticleSpawner::RegisterHandlers(bool on) { Subscribe(on, &CollectibleParticleSpawner::OnCollectedHair); }

void CollectibleParticleSpawner::OnCollectedHair(const Events::CollectedHairEvent&) { SpawnEffect(collectHairParticle); }

}  // namespace Pellora::GamePlay
