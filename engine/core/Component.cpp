/*
 * Links a component to its GameObject and that object's World: lookups are forwarded to the
 * object, enabling goes through World::UpdateLive, and routines go through the world's
 * componentRoutines().
 */
#include "engine/core/Component.h"

#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// By now the component must no longer be live and must own no routine; a negative routineHead_
// means none.
Component::~Component() { assert(!live_ && routineHead_ < 0); }

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
// Unlike transform(), this and the two lookups below need an attached component.
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // An unattached component only stores the flag; it has no world to tell yet.
    if (gameObject_) gameObject_->world().UpdateLive(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
        Log::Errorf("Routine couldn't be started because the game object '{}' is inactive!",
                    gameObject_ ? gameObject_->name() : std::string("?"));
        return {};
    }
    return gameObject_->world().componentRoutines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (gameObject_) gameObject_->world().componentRoutines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (gameObject_ && routineHead_ >= 0) gameObject_->world().componentRoutines().StopOwnedBy(this);
}

}  // namespace engine
