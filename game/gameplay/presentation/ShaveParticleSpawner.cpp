#include "game/gameplay/presentation/ShaveParticleSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "game/framework/events/GamePlayEvents.h"

ENGINE_REGISTER(Pellora::GamePlay::ShaveParticleSpawner)

namespace Pellora::GamePlay {

void ShaveParticleSpawner::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("shaveParticle", shaveParticle);
    v("hairStackParent", hairStackParent);
}

void ShaveParticleSpawner::RegisterHandlers(bool on) {
    Subscribe(on, &ShaveParticleSpawner::OnShaveHair);
    Subscribe(on, &ShaveParticleSpawner::OnHairColorChanged);
}

void ShaveParticleSpawner::OnShaveHair(const Events::ShaveHairEvent&) { SpawnAtLowestPiece(hairStackParent, shaveParticle); }

void ShaveParticleSpawner::OnHairColorChanged(const Events::HairColorChangedEvent& e) {
    auto* renderer = shaveParticle ? shaveParticle->GetComponent<engine::ParticleSystemRenderer>() : nullptr;
    const auto& material = renderer ? renderer->sharedMaterial() : nullptr;
    if (!material) {
        engine::Log::Warningf("ShaveParticleSpawner on '{}': the shave particle has no renderer material to colour",
                              gameObject()->name());
        return;
    }
    material->color = e.BaseColor;
}

}  // namespace Pellora::GamePlay
