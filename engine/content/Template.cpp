/*
 * Owns a prototype hierarchy and makes instances by having the world copy it. The root is held
 * through a Ref, checked before use because the world may have destroyed it first; Instantiate
 * then returns null.
 */
#include "engine/content/Template.h"

#include "engine/core/World.h"

namespace engine {

Template::Template(World& world, std::string path, GameObject* root)
    : world_(&world), path_(std::move(path)), root_(root) {
    SetName(path_);
}

Template::~Template() {
    if (GameObject* r = root_.get()) world_->DestroyImmediate(r);
}

GameObject* Template::Instantiate(Transform* parent, bool worldPositionStays) const {
    GameObject* r = root_.get();
    return r ? world_->Instantiate(*r, parent, worldPositionStays) : nullptr;
}

GameObject* Template::Instantiate(const Vector3& position, const Quaternion& rotation) const {
    GameObject* r = root_.get();
    return r ? world_->Instantiate(*r, position, rotation) : nullptr;
}

}  // namespace engine
