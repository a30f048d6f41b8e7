/*
 * Turns the player's touch into a single collection and lets listeners read the pickup's colours.
 * The trigger filters by tag, Collect runs once per pickup, and the colour getters read the shared
 * material at the moment they are called.
 */
#include "game/gameplay/hair/CollectibleHair.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/gameplay/TagManager.h"

ENGINE_REGISTER(Pellora::GamePlay::CollectibleHair)

namespace Pellora::GamePlay {

void CollectibleHair::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("meshRenderer", meshRenderer);
}

void CollectibleHair::OnTriggerEnter(engine::Collider* other) {
    if (other && other->CompareTag(TagManager::PlayerTag)) Collect();
}

void CollectibleHair::Collect() {
    // A second contact before the end-of-frame teardown (two player colliders, say) adds nothing.
    if (collected) return;
    // Set before the event goes out, so a handler that leads back here finds the pickup already
    // taken.
    collected = true;
    // The event carries this object, so it is sent before the destruction is requested.
    EventManager::Send(Events::CollectedHairEvent::Create(this));
    world().Destroy(gameObject());
}

engine::Color CollectibleHair::HairColor() const {
    if (!meshRenderer || !meshRenderer->sharedMaterial()) return engine::Color::Clear();
    return meshRenderer->sharedMaterial()->color;
}

engine::Color CollectibleHair::HairEmisionColor() const {
    if (!meshRenderer || !meshRenderer->sharedMaterial()) return engine::Color::Clear();
    return meshRenderer->sharedMaterial()->GetColor(TagManager::RubyShaderEmissionProperty);
}

}  // namespace Pellora::GamePlay
