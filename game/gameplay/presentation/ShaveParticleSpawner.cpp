/*
 * Spawns the shave effect at the column's lowest piece and keeps its colour in step with the hair.
 * Colour changes are written to the material the template's renderer shares, so authoredColors
 * must hold the original values before the first write, and OnDestroy puts them back.
 */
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
    if (on)
        if (const auto* material = ShaveMaterial()) authoredColors.Remember(*material);
    Subscribe(on, &ShaveParticleSpawner::OnShaveHair);
    Subscribe(on, &ShaveParticleSpawner::OnHairColorChanged);
}

// Restoring waits for destruction, so a spawner that is merely disabled leaves the tint in place.
void ShaveParticleSpawner::OnDestroy() {
    authoredColors.Restore();
}

// Null when the template, its renderer or the material is missing, so callers test one pointer.
const std::shared_ptr<engine::Material>* ShaveParticleSpawner::ShaveMaterial() {
    auto* renderer = shaveParticle ? shaveParticle->GetComponent<engine::ParticleSystemRenderer>() : nullptr;
    if (!renderer || !renderer->sharedMaterial()) return nullptr;
    return &renderer->sharedMaterial();
}

void ShaveParticleSpawner::OnShaveHair(const Events::ShaveHairEvent&) { SpawnAtLowestPiece(hairStackParent, shaveParticle); }

void ShaveParticleSpawner::OnHairColorChanged(const Events::HairColorChangedEvent& e) {
    const auto* material = ShaveMaterial();
    if (!material) {
        engine::Log::Warningf("ShaveParticleSpawner on '{}': the shave particle has no renderer material to colour",
                              gameObject()->name());
        return;
    }
    // Must come before the colour is written, which also covers a material that was not there on
    // enable.
    authoredColors.Remember(*material);
    (*material)->color = e.BaseColor;
}

}  // namespace Pellora::GamePlay
