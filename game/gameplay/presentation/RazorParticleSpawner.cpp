/*
 * Answers each cut event by moving this object to the column's last child and spawning the razor
 * effect there; an empty or unassigned column gives no effect.
 */
#include "game/gameplay/presentation/RazorParticleSpawner.h"

#include "game/framework/events/GamePlayEvents.h"

ENGINE_REGISTER(Pellora::GamePlay::RazorParticleSpawner)

namespace Pellora::GamePlay {

void RazorParticleSpawner::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("razorParticle", razorParticle);
    v("hairStackParent", hairStackParent);
}

void RazorParticleSpawner::RegisterHandlers(bool on) { Subscribe(on, &RazorParticleSpawner::OnCutHair); }

void RazorParticleSpawner::OnCutHair(const Events::CutHairEvent&) { SpawnAtLowestPiece(hairStackParent, razorParticle); }

}  // namespace Pellora::GamePlay
