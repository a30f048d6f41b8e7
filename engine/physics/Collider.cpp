/*
 * Ties a collider's enable, disable and destroy callbacks to its slot and pending events in the
 * trigger world.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/TriggerWorld.h"

namespace engine {

ENGINE_REGISTER(Collider)

void Collider::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("isTrigger", isTrigger);
}

void Collider::OnEnable() {
    world().Module<TriggerWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (auto* triggers = world().FindModule<TriggerWorld>()) triggers->Unregister(*this);
}

void Collider::OnDestroy() {
    // Drops undelivered events naming this collider, but still sends pending exits to the other
    // side.
    if (auto* triggers = world().FindModule<TriggerWorld>()) triggers->Forget(*this);
}

}  // namespace engine
